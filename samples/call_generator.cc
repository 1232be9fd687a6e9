/*
 * Makes up support calls as sample data, each fixed by a seed and an index. GenerateCall sets up
 * one random stream per call and hands it by reference to the helpers that pick words from the
 * tables and compose the fields; the memo comes last. Because those helpers share the stream, an
 * added or dropped draw changes the values drawn after it. No state passes from one call to the
 * next, so calls can be made singly and in any order. IsDeletedCall stands apart: it marks
 * deletions by arithmetic on the index, without a random draw.
 */
#include "samples/call_generator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <span>
#include <string_view>

#include "samples/split_mix.h"

namespace {

using Words = std::span<const std::string_view>;

// Names are mostly ASCII; a few callers carry code-page-437 letters (0x82 e acute,
// 0x81 u umlaut, 0x87 c cedilla, 0x94 o umlaut, 0x89 e diaeresis, 0xA4 n tilde, 0xA0 a acute).
constexpr std::string_view kFirstNames[] = {
    "James",  "Mary",  "Robert",  "Linda",  "Michael", "Susan",  "David",  "Karen",  "Richard", "Nancy",
    "Thomas", "Lisa",  "Charles", "Betty",  "Daniel",  "Helen",  "Paul",   "Sandra", "Mark",    "Donna",
    "Steven", "Carol", "Kevin",   "Ruth",   "Brian",   "Sharon", "George", "Laura",  "Edward",  "Cynthia",
    "Ronald", "Amy",   "Anthony", "Angela", "Gary",    "Brenda", "Larry",  "Pamela", "Frank",   "Nicole",
    "Walter", "Joyce", "Peter",   "Diane",  "Harold",  "Gloria", "Roger",  "Teresa", "Wayne",   "Irene"};
// The accents are single code-page-437 bytes, not UTF-8, so a name's size() is also its width in
// the field. A hex escape swallows every hex digit after it, so a letter that directly follows one
// must lie outside a to f.
constexpr std::string_view kAccentedFirstNames[] = {"Ren\x82",  "Jos\x82",      "Fran\x87ois", "J\x81rgen",
                                                    "Bj\x94rn", "Ang\x82lique", "No\x89l",     "Zo\x89"};
constexpr std::string_view kLastNames[] = {"Smith",      "Johnson",  "Williams", "Brown",     "Jones",
                                           "Miller",     "Davis",    "Wilson",   "Anderson",  "Taylor",
                                           "Thomas",     "Moore",    "Martin",   "Jackson",   "Thompson",
                                           "White",      "Harris",   "Clark",    "Lewis",     "Robinson",
                                           "Walker",     "Young",    "Allen",    "King",      "Wright",
                                           "Scott",      "Hill",     "Green",    "Adams",     "Baker",
                                           "Nelson",     "Carter",   "Mitchell", "Roberts",   "Turner",
                                           "Phillips",   "Campbell", "Parker",   "Evans",     "Edwards",
                                           "Collins",    "Stewart",  "Morris",   "Murphy",    "Cook",
                                           "Rogers",     "Morgan",   "Cooper",   "Peterson",  "Reed",
                                           "Kowalski",   "O'Brien",  "Nakamura", "Lindqvist", "Fitzgerald-Hughes",
                                           "Vanderberg", "Okafor",   "Dubois"};
// The a after \xa4 is itself a hex digit and would be read into the escape, so it is spelled as
// the separate escape \x61.
constexpr std::string_view kAccentedLastNames[] = {"M\x81ller",   "Lef\x8avre",   "Pe\xa4\x61",
                                                   "Gonz\xa0lez", "Bj\x94rklund", "Ch\x82\x72if"};
constexpr std::string_view kTitles[] = {"Dr. ", "Mr. ", "Ms. ", "Mrs. "};

constexpr std::string_view kCompanyWords[] = {
    "Acme",       "Brightline", "Cascade",       "Delta",       "Evergreen", "Foxhill",     "Granite",  "Harbor",
    "Ironwood",   "Juniper",    "Keystone",      "Lakeside",    "Meridian",  "Northgate",   "Oakridge", "Pioneer",
    "Quantum",    "Redstone",   "Summit",        "Tidewater",   "Union",     "Valley",      "Westmark", "Yellowpine",
    "Zenith Bay", "Blue Heron", "Copper Kettle", "Silver Lake", "Twin Oaks", "Three Rivers"};
constexpr std::string_view kCompanySuffixes[] = {
    " Inc.",   " Corp.",  " Ltd",    " & Sons", " Supply", " Freight", " Dental",   " Foods",     " Realty", " Labs",
    " Motors", " Travel", " Bakery", " Clinic", " Press",  " Tool Co", " Printing", " Insurance", ""};

constexpr std::string_view kStreetNames[] = {
    "Oak",     "Maple",  "Pine",       "Cedar",    "Elm",         "Washington", "Lincoln",  "Park",     "Lake",
    "Hill",    "Main",   "Church",     "Mill",     "River",       "Spring",     "Highland", "Franklin", "Jefferson",
    "Madison", "Sunset", "Industrial", "Commerce", "Harbor View", "Old County", "Market",   "Station"};
constexpr std::string_view kStreetTypes[] = {"Street", "Avenue",  "Road", "Boulevard", "Drive",
                                             "Lane",   "Parkway", "Way",  "Court",     "Place"};
// The text brings its own comma and trailing blank, so Address only adds the number: ", Unit "
// with highest 40 gives ", Unit 1" to ", Unit 40".
struct AddressExtra {
  std::string_view text;
  int highest;  // numbers run from 1 to this
};
constexpr AddressExtra kAddressExtras[] = {
    {", Suite ", 450}, {", Unit ", 40}, {", Bldg 4, Floor ", 12}, {", Room ", 220}, {", Dock ", 9}};

enum class ZipStyle { kUs, kCanada, kUk, kFiveDigits, kSweden };
// Kept apart from ZipStyle because the two do not go together: the Canadian places have their own
// postal code but share the phone layout of the American ones.
enum class PhoneStyle { kNorthAmerica, kInternational };

// One pick of a Place settles city, state, country and both number formats, so that an address
// never pairs a city with another country's postal code.
struct Place {
  std::string_view city;
  std::string_view state;
  std::string_view country;
  ZipStyle zip;
  PhoneStyle phone;
  std::string_view prefix;  // area code, or country and city code
};

// Montreal's literal is split after \x82 because the next letter, a, is a hex digit and would be
// taken into the escape; the compiler joins the pieces again.
constexpr Place kPlaces[] = {
    {"San Francisco", "CA", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "415"},
    {"Oakland", "CA", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "510"},
    {"Los Angeles", "CA", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "213"},
    {"Seattle", "WA", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "206"},
    {"Portland", "OR", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "503"},
    {"Denver", "CO", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "303"},
    {"Chicago", "IL", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "312"},
    {"Houston", "TX", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "713"},
    {"Dallas", "TX", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "214"},
    {"Austin", "Texas", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "512"},
    {"Atlanta", "GA", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "404"},
    {"Miami", "FL", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "305"},
    {"Boston", "MA", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "617"},
    {"New York", "NY", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "212"},
    {"Philadelphia", "PA", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "215"},
    {"Pittsburgh", "PA", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "412"},
    {"Cleveland", "Ohio", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "216"},
    {"Detroit", "MI", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "313"},
    {"Minneapolis", "MN", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "612"},
    {"St. Louis", "MO", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "314"},
    {"Phoenix", "AZ", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "602"},
    {"Salt Lake City", "UT", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "801"},
    {"Nashville", "TN", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "615"},
    {"Raleigh", "NC", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "919"},
    {"Baltimore", "Maryland", "USA", ZipStyle::kUs, PhoneStyle::kNorthAmerica, "410"},
    {"Toronto", "ON", "Canada", ZipStyle::kCanada, PhoneStyle::kNorthAmerica, "416"},
    {"Vancouver", "BC", "Canada", ZipStyle::kCanada, PhoneStyle::kNorthAmerica, "604"},
    {"Montr\x82"
     "al",
     "QC", "Canada", ZipStyle::kCanada, PhoneStyle::kNorthAmerica, "514"},
    {"Calgary", "AB", "Canada", ZipStyle::kCanada, PhoneStyle::kNorthAmerica, "403"},
    {"London", "", "UK", ZipStyle::kUk, PhoneStyle::kInternational, "+44 71"},
    {"Manchester", "Lancs", "UK", ZipStyle::kUk, PhoneStyle::kInternational, "+44 61"},
    {"Leeds", "W Yorks", "UK", ZipStyle::kUk, PhoneStyle::kInternational, "+44 532"},
    {"Paris", "", "France", ZipStyle::kFiveDigits, PhoneStyle::kInternational, "+33 1"},
    {"Lyon", "Rhone", "France", ZipStyle::kFiveDigits, PhoneStyle::kInternational, "+33 78"},
    {"Stockholm", "", "Sweden", ZipStyle::kSweden, PhoneStyle::kInternational, "+46 8"},
    {"G\x94teborg", "", "Sweden", ZipStyle::kSweden, PhoneStyle::kInternational, "+46 31"},
    {"M\x81nchen", "Bayern", "FRG", ZipStyle::kFiveDigits, PhoneStyle::kInternational, "+49 89"},
    {"Hamburg", "", "FRG", ZipStyle::kFiveDigits, PhoneStyle::kInternational, "+49 40"},
    {"Monterrey", "NL", "Mexico", ZipStyle::kFiveDigits, PhoneStyle::kInternational, "+52 83"},
};

constexpr std::string_view kMakers[] = {"Vantex",  "Corvel", "Apex",  "Northline", "Kestrel", "Pinnacle",
                                        "Halcyon", "Marlin", "Orion", "Clone",     "Tandor",  "Sunbridge"};
// Ordered from the oldest machine to the newest: Hardware derives the memory from the position, so
// a new model belongs at its place in this order.
constexpr std::string_view kModels[] = {"XT/8",   "286/12",   "286/16", "386SX-16",  "386SX-20",  "386/25",
                                        "386/33", "486SX-25", "486/33", "486DX2-50", "486DX2-66", "Pentium 60"};
constexpr std::string_view kCases[] = {" tower", " desktop", " laptop", " notebook", ""};
constexpr std::string_view kMemory[] = {"640K", "1MB", "2MB", "4MB", "8MB", "16MB", "32MB"};
constexpr std::string_view kDisks[] = {"20MB MFM",   "40MB IDE",   "80MB IDE",  "120MB IDE",
                                       "210MB SCSI", "340MB SCSI", "540MB IDE", "two floppies"};
constexpr std::string_view kVideo[] = {"Hercules mono", "CGA", "EGA", "VGA", "SVGA 512K", "SVGA 1MB"};
constexpr std::string_view kPeripherals[] = {
    "laser printer",   "dot-matrix printer", "2400 modem", "9600 modem", "Ethernet card",
    "Token Ring card", "tape backup",        "CD-ROM",     "mouse",      "UPS",
    "scanner"};

constexpr std::string_view kSystems[] = {"DOS 3.30", "DOS 4.01", "DOS 5.0", "DOS 6.0",
                                         "DOS 6.20", "DOS 6.22", "OS/2 2.1"};
// Empty entries are choices too: Software adds nothing for them, not even a comma.
constexpr std::string_view kShells[] = {"Windows 3.0", "Windows 3.1", "Windows 3.11", "task switcher", "", ""};
constexpr std::string_view kNetworks[] = {"LAN shell 3.11", "peer LAN 4.1", "NFS client", "", "", ""};
constexpr std::string_view kProducts[] = {"OrderDesk", "PayTrack",       "Ledgerline", "StockKeeper", "ShipRight",
                                          "Invoicer",  "TimeSheet Plus", "ClaimFile",  "RouteMaster", "MailMerge Pro"};
// Runs parallel to kProducts, since one index serves both: entry 0 pairs OrderDesk with OD, entry
// 9 MailMerge Pro with MP. A product added there without a prefix here would make SerialNumber
// read past the end.
constexpr std::string_view kSerialPrefixes[] = {"OD", "PT", "LL", "SK", "SR", "IV", "TS", "CF", "RM", "MP"};

constexpr std::string_view kProblems[] = {"Printer prints garbage after the first page",
                                          "Cannot log in to the file server since Monday",
                                          "Lost the day's entries after a power failure",
                                          "Parity error on boot, machine halts",
                                          "Install disk 3 of 5 unreadable",
                                          "Screen goes blank after ten minutes",
                                          "Month-end report totals off by one cent",
                                          "Modem will not dial out from the program",
                                          "Keyboard locks up in order entry",
                                          "Asks for upgrade pricing to the network version",
                                          "Wants to know how to back up the data files",
                                          "Error 162 at start-up",
                                          "Index damaged, records missing from lookups",
                                          "Program says \"Not enough memory\" at start",
                                          "Invoices print with the wrong date",
                                          "Cannot find the new customer records",
                                          "Second station sees old data until restart",
                                          "Mouse cursor freezes in the menus",
                                          "Labels print one line too low",
                                          "Serial number rejected at installation",
                                          "Sharing violation when two users post at once",
                                          "Backup tape will not restore",
                                          "Hard disk full, program stops with an error",
                                          "Colours wrong on the monochrome monitor",
                                          "Needs a copy of the manual for chapter 7",
                                          "License count exceeded on the new workstation",
                                          "Tax table for the new year not loading",
                                          "Export file to the spreadsheet is empty",
                                          "Reports very slow since the last update",
                                          "Forgot the supervisor password",
                                          "Time clock entries doubled for one week",
                                          "Overnight batch stopped halfway through",
                                          "Asks whether the program runs under Windows",
                                          "File not found error on the D: drive",
                                          "Characters with accents print as boxes",
                                          "Wants training for two new clerks"};

constexpr std::string_view kOperators[] = {"ALICE", "BOB",  "CARMEN", "DAVE",  "ELENA", "FRANK",
                                           "GRETA", "HANK", "IRIS",   "KWAME", "LUIS",  "MARTINA"};

// Each entry is a complete sentence without a line end, because MemoLine may join two of them with
// a blank and adds the CR LF itself.
constexpr std::string_view kMemoSentences[] = {"Caller reports the problem started after the last update.",
                                               "Checked CONFIG.SYS and AUTOEXEC.BAT over the phone.",
                                               "FILES= was set to 20, told caller to raise it to 40.",
                                               "Had caller run the disk check; two lost clusters found.",
                                               "Walked through the printer setup screen step by step.",
                                               "Problem reproduced here on the test machine.",
                                               "Could not reproduce; asked caller to note the exact message.",
                                               "Sent replacement disks by overnight courier.",
                                               "Caller will try the fix and call back tomorrow.",
                                               "Escalated to development, ticket opened.",
                                               "Left a message on the answering machine.",
                                               "Customer is on an old version, upgrade recommended.",
                                               "Rebuilt the index files, lookups work again.",
                                               "Network drive mapping was wrong on the second station.",
                                               "Memory manager conflicts with the network card driver.",
                                               "Advised to keep a backup before the month-end run.",
                                               "Caller satisfied, call closed.",
                                               "Faxed the installation notes to the number above.",
                                               "Reset the supervisor password after verifying the serial number.",
                                               "Told caller about the new release due next quarter.",
                                               "Printer driver replaced with the generic laser driver.",
                                               "Restored yesterday's backup; about an hour of work lost.",
                                               "Caller asked for a quote on three more licenses.",
                                               "Power supply suspected, referred to the hardware dealer.",
                                               "Checked free disk space: only 300K left on drive C.",
                                               "Asked caller to send the damaged file on a floppy.",
                                               "Second call today about the same station.",
                                               "Explained how to post entries in batch mode.",
                                               "Mailed a copy of chapter 7 of the manual.",
                                               "Customer was very patient, thanked us twice."};

// Each ends in a blank, as the time is put directly after it.
constexpr std::string_view kTimestampedNotes[] = {"Called back at ", "Caller rang again at ",
                                                  "Spoke with the office manager at ", "Dealer phoned at "};

// The values are built to fit their fields; this only makes sure of it.
std::string Fit(std::string value, int width) {
  // Cut first and trimmed afterwards, because the cut itself can leave a blank at the end: "Old
  // County" cut to 4 is "Old " and becomes "Old".
  if (static_cast<int>(value.size()) > width) value.resize(static_cast<size_t>(width));
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

std::string Digits(SplitMix64& rng, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + rng.Below(10));
  return digits;
}

char Letter(SplitMix64& rng) { return static_cast<char>('A' + rng.Below(26)); }

std::string Pick(SplitMix64& rng, Words words) { return std::string(rng.Pick(words)); }

// Adds ", piece" when it still fits the field, so lists never end in a cut word.
void AppendIfFits(std::string& text, std::string_view piece, int width) {
  // The 2 is the comma and blank. In a field of 40 with 34 taken, a piece of 4 just fits and one
  // of 5 is dropped whole; a shorter piece offered later can still go in.
  if (text.size() + 2 + piece.size() <= static_cast<size_t>(width)) {
    text += ", ";
    text += piece;
  }
}

std::string TimeText(int minutes) {
  char text[8];
  // Hours wrap at 24, so 1500 minutes print as "01:00"; a caller that needs the next day has to
  // work out the date itself.
  std::snprintf(text, sizeof text, "%02d:%02d", (minutes / 60) % 24, minutes % 60);
  return text;
}

std::string DateText(std::chrono::sys_days day) {
  const std::chrono::year_month_day date{day};
  char text[12];
  // Only the last two digits of the year are kept: 1990 gives 90 and 2000 gives 00, which a reader
  // has to place in its century again.
  std::snprintf(text, sizeof text, "%02u/%02u/%02d", static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(date.year()) % 100);
  return text;
}

std::string CallerName(SplitMix64& rng, int width) {
  const std::string title = rng.Percent(8) ? Pick(rng, kTitles) : "";
  std::string first = rng.Percent(4) ? Pick(rng, kAccentedFirstNames) : Pick(rng, kFirstNames);
  std::string initial;
  if (rng.Percent(15)) {
    initial += Letter(rng);
    initial += ". ";
  }
  const std::string last = rng.Percent(3) ? Pick(rng, kAccentedLastNames) : Pick(rng, kLastNames);
  std::string name = title + first + " " + initial + last;
  // The short form drops title and middle initial: "Mrs. Cynthia Q. Fitzgerald-Hughes" becomes "C.
  // Fitzgerald-Hughes". Taking one byte is taking one letter, as the names are in code page 437.
  if (static_cast<int>(name.size()) > width) name = first.substr(0, 1) + ". " + last;  // as a clerk would shorten it
  return name;
}

std::string CompanyName(SplitMix64& rng, int width) {
  std::string company = Pick(rng, kCompanyWords);
  const std::string_view suffix = rng.Pick(Words(kCompanySuffixes));
  // A suffix that does not fit is left off whole, so none is cut in the middle.
  if (company.size() + suffix.size() <= static_cast<size_t>(width)) company += suffix;
  return company;
}

std::string Address(SplitMix64& rng) {
  if (rng.Percent(7)) return "P.O. Box " + std::to_string(rng.Between(1, 9999));
  std::string address =
      std::to_string(rng.Between(1, 9999)) + " " + Pick(rng, kStreetNames) + " " + Pick(rng, kStreetTypes);
  if (rng.Percent(30)) {
    const AddressExtra& extra = rng.Pick(std::span<const AddressExtra>(kAddressExtras));
    address += std::string(extra.text) + std::to_string(rng.Between(1, extra.highest));
  }
  return address;
}

// Gives the shape of each country's postal code, not a code that matches the city.
std::string Zip(SplitMix64& rng, ZipStyle style) {
  switch (style) {
    case ZipStyle::kUs: return rng.Percent(30) ? Digits(rng, 5) + "-" + Digits(rng, 4) : Digits(rng, 5);
    case ZipStyle::kCanada: {
      std::string zip;
      // The comma operators run left to right, so the draws happen in the order written. The
      // result has the shape A1A 1A1, letters and digits taking turns across the blank.
      zip += Letter(rng), zip += Digits(rng, 1), zip += Letter(rng), zip += ' ';
      zip += Digits(rng, 1), zip += Letter(rng), zip += Digits(rng, 1);
      return zip;
    }
    case ZipStyle::kUk: {
      std::string zip;
      zip += Letter(rng), zip += Letter(rng), zip += Digits(rng, 1), zip += ' ';
      zip += Digits(rng, 1), zip += Letter(rng), zip += Letter(rng);
      return zip;
    }
    case ZipStyle::kFiveDigits: return Digits(rng, 5);
    case ZipStyle::kSweden: return Digits(rng, 3) + " " + Digits(rng, 2);
  }
  return "";
}

std::string Phone(SplitMix64& rng, const Place& place) {
  if (place.phone == PhoneStyle::kNorthAmerica) {
    std::string area = "(";
    area += place.prefix;
    area += ") ";
    std::string phone = area + "555-" + Digits(rng, 4);
    // One draw decides both extras: 0 to 3 adds a fax number in the same area, 4 and 5 an
    // extension, 6 to 9 nothing, so a number never has both.
    const uint32_t extra = rng.Below(10);
    if (extra < 4)
      phone += " Fax " + area + "555-" + Digits(rng, 4);
    else if (extra < 6)
      phone += " x" + std::to_string(rng.Between(10, 999));
    return phone;
  }
  std::string phone = std::string(place.prefix) + " 555 " + Digits(rng, 4);
  // The prefix is not repeated for the fax, unlike the area code in the branch above.
  if (rng.Percent(40)) phone += " Fax 555 " + Digits(rng, 4);
  return phone;
}

std::string Hardware(SplitMix64& rng, int width) {
  // Newer machines come with more memory.
  const int model = static_cast<int>(rng.Below(std::size(kModels)));
  // Half the model's position plus 0 to 2, held to the last entry, so kMemory must stay in
  // ascending order. "286/16" at 2 gets 1 to 3, which is 1MB to 4MB; "Pentium 60" at 11 gets 5 to
  // 7, cut to 6, so 16MB or 32MB.
  const int memory = std::min(model * 5 / 10 + rng.Between(0, 2), static_cast<int>(std::size(kMemory)) - 1);
  std::string hardware = Pick(rng, kMakers) + " " + std::string(kModels[model]) + Pick(rng, kCases);
  // The order decides what survives in a narrow field: memory is offered first, peripherals last.
  AppendIfFits(hardware, std::string(kMemory[memory]) + " RAM", width);
  AppendIfFits(hardware, rng.Pick(Words(kDisks)), width);
  AppendIfFits(hardware, rng.Pick(Words(kVideo)), width);
  const int extras = rng.Between(0, 2);
  for (int i = 0; i < extras; ++i) AppendIfFits(hardware, rng.Pick(Words(kPeripherals)), width);
  return hardware;
}

std::string Software(SplitMix64& rng, int product, int width) {
  std::string software = Pick(rng, kSystems);
  for (Words optional : {Words(kShells), Words(kNetworks)}) {
    const std::string_view piece = rng.Pick(optional);
    if (!piece.empty()) AppendIfFits(software, piece, width);
  }
  // Name, version and the word network are offered as one piece, so a full field drops the product
  // entirely instead of showing it without its version.
  AppendIfFits(software,
               std::string(kProducts[product]) + " " + std::to_string(rng.Between(1, 5)) + "." +
                   std::to_string(rng.Between(0, 3)) + (rng.Percent(20) ? " network" : ""),
               width);
  return software;
}

// For product 0 the layouts look like OD12-3456-78901, SN OD12345678 and OD/123456-K. GenerateCall
// passes the same index to Software, so the prefix agrees with the program named there.
std::string SerialNumber(SplitMix64& rng, int product) {
  const std::string prefix(kSerialPrefixes[product]);
  switch (rng.Below(3)) {
    case 0: return prefix + Digits(rng, 2) + "-" + Digits(rng, 4) + "-" + Digits(rng, 5);
    case 1: return "SN " + prefix + Digits(rng, 8);
    default: return prefix + "/" + Digits(rng, 6) + "-" + Letter(rng);
  }
}

// One line of notes, at most about 70 characters, ending CR LF.
std::string MemoLine(SplitMix64& rng) {
  std::string line;
  if (rng.Percent(15)) {
    // A time between 08:00 and 18:00, drawn apart from the call's own times, so it may lie before
    // the call started.
    line = Pick(rng, kTimestampedNotes) + TimeText(rng.Between(8 * 60, 18 * 60)) + ".";
  } else {
    line = Pick(rng, kMemoSentences);
    const std::string_view more = rng.Pick(Words(kMemoSentences));
    // The length is tested first, so the 40 percent draw is spent only on a pair that fits. A
    // sentence of 40 characters takes a second of up to 31; the CR LF comes on top of the 72.
    if (line.size() + 1 + more.size() <= 72 && rng.Percent(40)) {
      line += ' ';
      line += more;
    }
  }
  return line + "\r\n";
}

std::string Memo(SplitMix64& rng, bool answered) {
  int lines = 0;
  int target_bytes = 0;  // nonzero: fill up to this length
  // For an answered call the draw gives no memo in 15 of 100 cases, 1 to 3 lines in 40, 4 to 15 in
  // 30, 16 to 45 in 10, and in the last 5 a memo filled to a drawn length of 3800 bytes or more.
  // An unanswered call has no memo in 60 cases and a single line in 40.
  const uint32_t shape = rng.Below(100);
  if (!answered)
    lines = shape < 60 ? 0 : 1;
  else if (shape < 15)
    lines = 0;
  else if (shape < 55)
    lines = rng.Between(1, 3);
  else if (shape < 85)
    lines = rng.Between(4, 15);
  else if (shape < 95)
    lines = rng.Between(16, 45);
  else
    target_bytes = rng.Between(3800, kMaxGeneratedMemo);

  std::string memo;
  if (target_bytes == 0) {
    for (int i = 0; i < lines; ++i) memo += MemoLine(rng);
    // Many long lines can outgrow the limit as well; setting the target here sends them through
    // the same cut as the filled memos.
    if (static_cast<int>(memo.size()) > kMaxGeneratedMemo) target_bytes = kMaxGeneratedMemo;
  } else {
    while (static_cast<int>(memo.size()) < target_bytes) memo += MemoLine(rng);
  }
  if (target_bytes > 0 && static_cast<int>(memo.size()) > target_bytes) {
    // The cut can fall inside a sentence, so code that reads a memo cannot count on a CR LF at its
    // end.
    memo.resize(static_cast<size_t>(target_bytes));
    if (memo.back() == '\r') memo.pop_back();  // never leave half a line end
  }
  return memo;
}

}  // namespace

GeneratedCall GenerateCall(uint64_t seed, int64_t index) {
  // Each call has its own stream, fixed by the seed and its index alone.
  SplitMix64 seeder(seed);
  // The index goes through a generator of its own before the XOR, so that neighbouring indexes
  // start from unrelated states and not from states that differ in a bit or two.
  SplitMix64 rng(seeder.Next() ^ SplitMix64(static_cast<uint64_t>(index)).Next());

  GeneratedCall call;
  auto& v = call.values;
  // Chosen before the fields are built because city, state, country, postal code and phone all
  // read it.
  const Place& place = rng.Pick(std::span<const Place>(kPlaces));
  const int product = static_cast<int>(rng.Below(std::size(kProducts)));

  // The builders that are given a width shorten by initials or whole pieces; the remaining fields
  // depend on Fit at the end.
  v[kCallerField] = CallerName(rng, kCallFields[kCallerField].width);
  v[kCompanyField] = CompanyName(rng, kCallFields[kCompanyField].width);
  v[kAddressField] = Address(rng);
  v[kCityField] = std::string(place.city);
  v[kStateField] = std::string(place.state);
  v[kCountryField] = std::string(place.country);
  v[kZipField] = Zip(rng, place.zip);
  v[kPhoneField] = Phone(rng, place);
  v[kHardwareField] = Hardware(rng, kCallFields[kHardwareField].width);
  v[kSoftwareField] = Software(rng, product, kCallFields[kSoftwareField].width);
  v[kSerialNoField] = SerialNumber(rng, product);
  v[kProblemField] = Pick(rng, kProblems);

  // Closed "T", open "F", or never answered (blank).
  const uint32_t outcome = rng.Below(100);
  // Of 100 calls about 55 are closed, 35 open and 10 blank. answered also steers the length of the
  // call and the memo below, so an unanswered call stays short in both.
  const bool answered = outcome < 90;
  const std::string_view closed = outcome < 55 ? "T" : answered ? "F" : "";
  v[kClosedField] = std::string(closed);
  v[kOriginField] = Pick(rng, kOperators);

  // About forty calls a working day, Monday to Friday, from January 1990 on; the
  // dates rise with the record number as they would in a real log.
  const int64_t working_day = index * 13 / 512;
  // 1 January 1990 was a Monday, so every five working days move on seven calendar days: working
  // day 4 is Friday the 5th, and working day 5 gives 1 * 7 + 0, Monday the 8th.
  const std::chrono::sys_days start_day =
      std::chrono::sys_days{std::chrono::year{1990} / 1 / 1} + std::chrono::days{working_day / 5 * 7 + working_day % 5};
  // Three in a hundred calls start between 20:00 and 23:59, and only these can run past midnight:
  // the others start between 07:30 and 18:00 and, at 300 minutes at most, end by 23:00.
  const int start_minute = rng.Percent(3) ? rng.Between(20 * 60, 23 * 60 + 59) : rng.Between(7 * 60 + 30, 18 * 60);
  int duration = 0;
  const uint32_t length = rng.Below(100);
  if (!answered)
    duration = rng.Between(0, 2);
  else if (length < 70)
    duration = rng.Between(1, 20);
  else if (length < 95)
    duration = rng.Between(21, 90);
  else
    duration = rng.Between(91, 300);
  const int stop_minute = start_minute + duration;  // may run past midnight into the next day
  v[kStartDateField] = DateText(start_day);
  v[kStartTimeField] = TimeText(start_minute);
  // A start at 23:50 is minute 1430; with 30 minutes the stop is 1460, so one day is added and the
  // time is 1460 % 1440 = 20, "00:20".
  v[kStopDateField] = DateText(start_day + std::chrono::days{stop_minute / (24 * 60)});
  v[kStopTimeField] = TimeText(stop_minute % (24 * 60));
  v[kElapseTimeField] = TimeText(duration);

  // kCallFields and values share their index, so each value meets the width of its own field. The
  // memo is made after this and keeps to its own limit.
  for (int i = 0; i < kCallFieldCount; ++i) v[i] = Fit(v[i], kCallFields[i].width);
  // Last user of the stream, so changes to the memo tables leave a call's fields as they were.
  call.memo = Memo(rng, answered);
  return call;
}

// Compares the deletions due before and after this index, which spreads them evenly: the first n
// calls hold n * percent / 100 of them, rounded down. At 30 percent indexes 3, 6 and 9 are
// deleted; for 3, 120 / 100 is 1 while 90 / 100 is 0. At 0 percent none is deleted, at 100 every
// one.
bool IsDeletedCall(int64_t index, int percent) { return (index + 1) * percent / 100 != index * percent / 100; }
