#pragma once
// The call list: the calls one line each in the frame's body, the current one
// highlighted, moved with Up, Down, PgUp, PgDn, Home and End; O lists only the open
// calls (Ok? not YES), O again all. Enter, L or ESC leave it on the highlighted call.
// Browse lists the table by record number, find the calls its search matched, newest
// first. The screen it covered comes back as it was; its caller then shows the call.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "callog/screens/call_list_page.h"
#include "callog/screens/screen_parts.h"

class CallListScreen {
 public:
  explicit CallListScreen(ScreenParts parts) : p_(parts) {}

  // Browse's list, opened on record `rec_no`: the record highlighted last, none when
  // no call is listed. In network mode the header is read again when it opens and
  // before Down, PgDn and End, so calls other stations stored since come on the list.
  std::optional<int32_t> ListTable(int32_t rec_no);
  // Find's list of `found` (record numbers, newest first), opened on `rec_no`.
  std::optional<int32_t> ListFound(std::vector<int32_t> found, int32_t rec_no);

 private:
  // The frame's title of the list: of all calls, and of the open ones only.
  struct Titles {
    std::string_view all;
    std::string_view open;
  };
  std::optional<int32_t> Run(CallListSource& source, int64_t key, const Titles& titles, bool refreshes);
  void DrawFixedRows(const Titles& titles, bool open_only);
  void DrawPage(const CallListPage& page, bool open_only);
  void ShowFailure(CallListSource& source);
  // For a long scan: how far it got, and false once ESC was typed.
  bool ScanGoesOn(int32_t rec_no);

  ScreenParts p_;
  bool open_only_ = false;  // O's choice, kept from one list to the next
  std::vector<uint8_t> covered_;
};
