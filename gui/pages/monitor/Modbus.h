#pragma once
// TFModbus: page 2 of "Modbus". Modbus RTU reads of an energy meter on the serial port of terminal
// `sZET`, over the low-level channel: the meter model and its address, a button a reading, an expert
// mode for hand-typed frames, the transcript of everything said and heard, and "Kaydet", which appends
// it to a text file. The terminal is polled every 400 ms; an answer is decoded at the first poll that
// brings nothing new. The rules are in core/pages/monitor/ModbusTest.

#include <functional>

#include <QString>

#include "core/pages/monitor/ModbusTest.h"
#include "gui/shell/AppContext.h"
#include "gui/shell/OperationPage.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace zet {

class ClampingSpinBox;

class TFModbus : public OperationPage {
    Q_OBJECT
public:
    // Where "Kaydet" asks for the record file (a save dialog unless replaced); empty: cancelled.
    using FileChooser = std::function<QString(QWidget* parent)>;

    explicit TFModbus(AppContext& ctx, QWidget* parent = nullptr);

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    // One tick of `Timer1`, as the timer runs it (the tests call it instead of waiting).
    void Timer1Timer();
    bool pollingActive() const;
    QString transcript() const;

protected:
    void pageClosing() override;

private:
    void modelChanged(int model);
    void sendReading(ModbusReading reading);
    void bRunClick();
    void send(const std::vector<std::uint8_t>& frame);
    void aUzmanExecute();
    void aKayitExecute();
    void addLine(const std::string& line);
    // The transcript's sink for the session on the line's thread: each line goes to the window.
    ModbusLineSink transcriptSink();
    void showBufferCount(std::size_t count);
    std::uint8_t terminal() const;

    AppContext& ctx_;
    ModbusSession session_;  // used on the line's thread only, with the Modbus memory it keeps
    bool channelOpen_ = false;
    FileChooser chooseFile_;
    QTimer* Timer1_;
    ClampingSpinBox* sZET_;
    QLineEdit* edurum_;
    QComboBox* cRTU_;
    ClampingSpinBox* spnRTUAdr_;
    QPushButton* bRtuOzel_;
    QGroupBox* gUzman_;
    QLineEdit* ePaket_;
    QPlainTextEdit* memo_;
    QLabel* StatusBar1_;
    QAction* aUzman_;
};

}  // namespace zet
