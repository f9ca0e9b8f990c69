/*
 * Turns a message into lines and sizes the dialog around them. The text goes through
 * NormaliseMessageText first, because MessageLines splits at CR alone. LayoutMessage then splits
 * the normalised text itself and gets extents from the caller's measure function, so the
 * arithmetic needs no widget and keeps no state.
 */
#include "core/shell/MessageLayout.h"

#include <algorithm>

namespace zet {

using namespace message_layout;

std::string NormaliseMessageText(const std::string& text) {
    // The test comes before the conversion: "a\r\nb" stays two lines, while "a\nb" becomes
    // "\ra\rb", three lines with an empty one first.
    std::string withBreak = text.find('\r') == std::string::npos ? "\r" + text : text;
    std::string out;
    out.reserve(withBreak.size());
    for (std::size_t i = 0; i < withBreak.size(); ++i) {
        const char c = withBreak[i];
        if (c == '\r' && i + 1 < withBreak.size() && withBreak[i + 1] == '\n') {
            out += '\r';
            ++i;
        } else if (c == '\n') {
            out += '\r';
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> MessageLines(const std::string& normalised) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = normalised.find('\r', start);
        lines.push_back(normalised.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

MessageGeometry LayoutMessage(const std::string& normalised, MessageButtons buttons,
                              const std::function<TextExtent(const std::string&)>& measure, int screenWidth,
                              int screenHeight) {
    const std::vector<std::string> lines = MessageLines(normalised);
    int widest = 0;
    int tallest = 0;
    for (const std::string& line : lines) {
        // An empty line is not measured but still counts below, at the tallest line's height.
        if (line.empty()) continue;
        const TextExtent extent = measure(line);
        widest = std::max(widest, extent.width + kLineWidthMargin);
        tallest = std::max(tallest, extent.height);
    }
    const int lineCount = std::max(kMinimumLineCount, static_cast<int>(lines.size()));

    MessageGeometry g;
    widest = std::min(widest, screenWidth - kScreenWidthMargin);
    g.clientWidth = std::max(kDesignClientWidth, widest);
    g.panelWidth = buttons == MessageButtons::YesNo ? kYesNoPanelWidth : kPanelDesignWidth;
    g.panelLeft = g.clientWidth - g.panelWidth - kPanelRightMargin;
    g.labelTop = kTopMargin;
    // Two lines of 16 pixels give 2 * 16 + 10 = 42; the panel then starts at 12 + 42 + 6 = 60 and
    // the client height is 60 + 37 + 6 = 103.
    g.labelHeight = std::min(lineCount * tallest + kLabelExtraHeight, screenHeight - kScreenHeightMargin);
    g.panelTop = g.labelTop + g.labelHeight + kPanelGap;
    g.clientHeight = g.panelTop + kPanelHeight + kPanelGap;
    if (buttons == MessageButtons::YesNo) {
        g.yesLeft = kYesButtonLeft;
        g.noLeft = kNoButtonLeft;
    } else {
        // The single button is centred on the dialog, on a panel as wide as the dialog.
        g.panelLeft = 0;
        g.panelWidth = g.clientWidth - kSingleButtonPanelInset;
        // Relative to the panel, so centring on the client width needs panelLeft at 0: width 420
        // gives (420 - 75) / 2 = 172.
        g.yesLeft = (g.clientWidth - kButtonWidth) / 2;
        g.panelBevelled = false;
    }
    return g;
}

}  // namespace zet
