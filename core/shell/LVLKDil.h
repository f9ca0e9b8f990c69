#pragma once
// The message dialog's own texts: its button captions and its window titles, Turkish and English.
// "OK" here is the button and is spelled differently from the result text "Ok" on purpose.

#include "core/shell/TextPair.h"

namespace zet::LVLKDil {

// Buttons
inline constexpr TextPair sYes{"Evet", "Yes"};
inline constexpr TextPair sNo{"Hayır", "No"};
inline constexpr TextPair sCancel{"Vazgeç", "Cancel"};
inline constexpr TextPair sOk{"Tamam", "OK"};

// Titles
inline constexpr TextPair sWarning{"Uyarı", "Warning"};
inline constexpr TextPair sError{"Hata", "Error"};

}  // namespace zet::LVLKDil
