#pragma once
// TFFlashWriteKK: page 2 of "KK Hata Kodu Yükle". A QC error-code file (at most 99 lines of text) into
// one terminal's table of 100 entries of 20 characters. The page remembers the last file chosen and
// cannot close while it loads.

#include <functional>

#include <QString>

#include "gui/shell/TerminalPage.h"

class QLineEdit;

namespace zet {

class TFFlashWriteKK : public TerminalPage {
    Q_OBJECT
public:
    // Where the page asks for the file to load (the open dialog unless replaced); empty: cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& filter)>;

    explicit TFFlashWriteKK(AppContext& ctx, QWidget* parent = nullptr);

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    // The load, as the action runs it.
    void zet21eeprom();

private:
    void btnAcClick();

    FileChooser chooseFile_;
    QLineEdit* EditFileName_;
};

}  // namespace zet
