#pragma once
// TFFlashReadKK: page 2 of "KK Hata Kodu Oku". A 5.0 terminal's table of 100 QC error texts into a
// text file, a line of 20 characters each. The page cannot close while it reads.

#include <functional>

#include <QString>

#include "gui/shell/TerminalPage.h"

class QLineEdit;

namespace zet {

class TFFlashReadKK : public TerminalPage {
    Q_OBJECT
public:
    // Where the page asks for the file to create (the save dialog unless replaced); empty: cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& filter)>;

    explicit TFFlashReadKK(AppContext& ctx, QWidget* parent = nullptr);

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    // The read-back, as the action runs it.
    void flashRead();

private:
    void btnOlusturClick();

    FileChooser chooseFile_;
    QLineEdit* EditFileName_;
};

}  // namespace zet
