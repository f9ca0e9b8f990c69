#pragma once
// TFFlashRead: page 2 of "Flash Oku". A stretch of a 5.0 terminal's flash into a text file, one line per
// byte, in whole blocks of 64, with the progress in bytes per second and the time left. The page
// cannot close while it reads.

#include <functional>

#include <QString>

#include "gui/shell/TerminalPage.h"

class QLabel;
class QLineEdit;

namespace zet {

class TFFlashRead : public TerminalPage {
    Q_OBJECT
public:
    // Where the page asks for the file to create (the save dialog unless replaced); empty: cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& filter)>;

    explicit TFFlashRead(AppContext& ctx, QWidget* parent = nullptr);

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

private:
    void btnOlusturClick();
    void aFlashOkuExecute();

    FileChooser chooseFile_;
    ClampingSpinBox* spnFlashAdrRead_;
    ClampingSpinBox* spnFlashLength_;
    QLineEdit* EditFileName_;
    QLabel* lblSonuc_;  // how the last read ended: the bytes written and the file, or why not
};

}  // namespace zet
