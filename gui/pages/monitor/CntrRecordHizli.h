#pragma once
// TFCntrRecordHizli: page 3 of "DI Kayıt". The fast counter recording of the target list into a
// record file (the rules are core/pages/monitor/CounterRecording): the file chosen, "Sayaçlı Kayıt"
// prepares and records until "Dur", which puts every terminal back; the cycle and line counts and
// the elapsed time are shown every second.

#include <functional>
#include <memory>

#include <QString>

#include "core/pages/monitor/CounterRecording.h"
#include "gui/shell/AppContext.h"
#include "gui/shell/OperationPage.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace zet {

class TFCntrRecordHizli : public OperationPage {
    Q_OBJECT
public:
    // Where "Dosya Oluştur" asks for the file (the save dialog unless replaced); empty: cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& filter, const QString& folder)>;

    explicit TFCntrRecordHizli(AppContext& ctx, QWidget* parent = nullptr);
    ~TFCntrRecordHizli() override;
    static void Show(AppContext& ctx, int& state);

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    const RecordingResult& lastResult() const { return lastResult_; }

private:
    void btnOlusturClick();
    void aSayacliExecute();
    void showFigures();

    AppContext& ctx_;
    CounterRecording recording_;
    bool channelOpen_ = false;
    RecordingResult lastResult_;
    FileChooser chooseFile_;
    QLineEdit* EditFileName_ = nullptr;
    QLabel* lblIslem_ = nullptr;
    QLabel* lblCevrim_ = nullptr;
    QLabel* lSure_ = nullptr;
    QTimer* tmr1s_ = nullptr;
};

}  // namespace zet
