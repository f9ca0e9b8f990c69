#pragma once
// The message dialog's text rules and geometry, apart from the widgets: the dialog sizes itself to
// its text, within the screen, and lays out one centred button or a yes/no pair.

#include <functional>
#include <string>
#include <vector>

namespace zet {

namespace message_layout {
// Design sizes of the dialog, in pixels.
inline constexpr int kDesignClientWidth = 288;
inline constexpr int kDesignClientHeight = 147;
inline constexpr int kTopMargin = 12;          // the empty label above the message
inline constexpr int kPanelDesignWidth = 249;
inline constexpr int kPanelHeight = 37;
inline constexpr int kYesNoPanelWidth = 169;
inline constexpr int kButtonWidth = 75;
inline constexpr int kButtonHeight = 25;
inline constexpr int kButtonTop = 6;           // inside the panel
inline constexpr int kYesButtonLeft = 8;
inline constexpr int kNoButtonLeft = 88;
inline constexpr int kCancelButtonLeft = 168;
// Rules of the layout.
inline constexpr int kLineWidthMargin = 20;    // added to the widest line
inline constexpr int kScreenWidthMargin = 30;  // the dialog is at most this much narrower than the screen
inline constexpr int kScreenHeightMargin = 90; // the message at most this much lower than the screen
inline constexpr int kLabelExtraHeight = 10;
inline constexpr int kPanelGap = 6;            // between message and panel, and below the panel
inline constexpr int kPanelRightMargin = 14;
inline constexpr int kSingleButtonPanelInset = 4;
inline constexpr int kMinimumLineCount = 2;
}  // namespace message_layout

// The text as the dialog shows it, with CR ("\r") as the only line break: a text without a CR gets
// one in front (a one-line message stands below an empty line); CR LF and lone LF become CR.
std::string NormaliseMessageText(const std::string& text);

// The lines of a normalised text, split at CR; empty lines included.
std::vector<std::string> MessageLines(const std::string& normalised);

struct TextExtent {
    int width = 0;
    int height = 0;
};

enum class MessageButtons { YesNo, Ok };

// Where everything of the dialog goes; x and y are relative to the dialog's client area, the
// buttons' to the panel.
struct MessageGeometry {
    int clientWidth = 0;
    int clientHeight = 0;
    int labelTop = 0;
    int labelHeight = 0;
    int panelLeft = 0;
    int panelTop = 0;
    int panelWidth = 0;
    int yesLeft = 0;
    int noLeft = 0;            // meaningful for YesNo only
    bool panelBevelled = true; // the single-button panel has no bevel
};

// Lays the dialog out for `normalised` text: `measure` gives the extent of one non-empty line in
// the dialog's font. The dialog is never narrower than its design and never wider than the screen
// less 30; the message is never higher than the screen less 90.
MessageGeometry LayoutMessage(const std::string& normalised, MessageButtons buttons,
                              const std::function<TextExtent(const std::string&)>& measure, int screenWidth,
                              int screenHeight);

}  // namespace zet
