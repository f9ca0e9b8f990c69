#pragma once
// Word-wrapped help texts that stay whole in a window smaller than it would like to be.

#include <QLabel>

namespace zet {

// Wraps `label` at a fixed width and holds it to the height its text takes there. A layout counts
// one line as a wrapped label's least height, and a window that cannot have the size it asks for
// (a small screen at a high scale: 1366x768 at 1.5 leaves 910x512) shrinks the label that far,
// cutting the text. The text must be set first.
inline void wrapAtFixedWidth(QLabel& label, int width) {
    label.setWordWrap(true);
    label.setFixedWidth(width);
    label.setMinimumHeight(label.heightForWidth(width));
}

}  // namespace zet
