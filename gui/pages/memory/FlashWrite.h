#pragma once
// TFFlashWrite: page 2 of "Flash Yaz". A file into one terminal's memory from a start address: a 5.0
// terminal's flash or a 2.1 terminal's EEPROM, as the terminal's hardware says, with the progress in
// bytes per second and the time left. The page cannot close while it writes.

#include <functional>

#include <QString>

#include "gui/shell/TerminalPage.h"

class QLineEdit;

namespace zet {

class TFFlashWrite : public TerminalPage {
    Q_OBJECT
public:
    // Where the page asks for the file to write (the open dialog unless replaced); empty: cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& filter)>;

    explicit TFFlashWrite(AppContext& ctx, QWidget* parent = nullptr);

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

private:
    void btnOpenClick();
    void aFlashYazExecute();

    FileChooser chooseFile_;
    ClampingSpinBox* spnFlashAdrWrite_;
    QLineEdit* EditFileName_;
};

}  // namespace zet
