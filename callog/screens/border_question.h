#pragma once
// The yes-or-no questions of find, browse, the menu and the report, asked over the memo
// window's top border (row 10, from column 15): the border's label is cleared under the
// question, so no letters of it stand after the answer prompt, and the border comes back
// exactly as it was once the question is answered.
#include <string_view>

#include "screen/colour_scheme.h"
#include "toolkit/toolkit.h"

// True for Y; N, or ENTER with N the default, is false.
bool AskOverMemoBorder(Toolkit& tk, const ColourScheme& scheme, std::string_view question);
