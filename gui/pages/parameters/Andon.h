#pragma once
// TFAndon ("Andon ZET") and TFAndonSeri ("Andon Seri"): page 2 of the Andon actions, one page in two
// variants. It watches an Andon terminal's lamps (red when lit), switches its function outputs with
// the check boxes, gives it an address (directly, at random, or by serial number over the whole line)
// and writes its parameter block; "Parametre Oku" opens TFAndonParametreOku with the block read back.
// The variants differ in the lamp and output layout and in the timer: 200 ms and 8 ms. The rules are in
// core/pages/parameters/AndonConfig.

#include <functional>
#include <optional>
#include <vector>

#include "core/pages/parameters/AndonConfig.h"
#include "gui/shell/TerminalPage.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zet {

class TFAndonParametreOku;

class AndonPage : public TerminalPage {
    Q_OBJECT
public:
    // How the page shows the read-back dialog (modal unless replaced).
    using DialogShower = std::function<void(QDialog&)>;
    void setDialogShower(DialogShower shower) { showDialog_ = std::move(shower); }

    AndonVariant variant() const { return watcher_.variant(); }
    const AndonOutputImage& outputImage() const { return outputs_.image(); }
    // The parameter block the fields give now; none while a melody field holds a number no byte holds.
    std::optional<AndonParameters> parameters() const;

protected:
    AndonPage(AppContext& ctx, AndonVariant variant, const char* formName, QWidget* parent);

    void statusTick() override;
    void addressChanged() override { refreshAddress(); }

private:
    QWidget* makeAddressGroup();
    QWidget* makeLampGrid();
    QWidget* makeParameterGroup();
    void refreshAddress();
    void repaintGroup(int group);
    void outputChanged(int box, bool on);
    void btnSetAdresClick(AndonAddressMode mode);
    void btnsetAdresSeriNoClick();
    void btnparametreAyarlaClick();
    void aPrmOkuExecute();

    AndonWatcher watcher_;
    AndonOutputs outputs_;
    DialogShower showDialog_;
    std::vector<QLabel*> lamps_;         // Shape1.., lamp k at k - 1
    std::vector<QCheckBox*> boxes_;      // cxCheckBox1.., box k at k - 1
    ClampingSpinBox* AndonAdres_;
    QLineEdit* txtSeriNo_;
    QPushButton* btnsetAdresSeriNo_;
    QLabel* lblAdresSonuc_;      // how the last address button ended
    QLabel* lblParametreSonuc_;  // how the last "Parametre Ayarla" ended
    std::vector<QComboBox*> melodies_;   // melodi1..7
    std::vector<ClampingSpinBox*> timeouts_;  // TimeOut1..7
    ClampingSpinBox* MelodiSure_;
    ClampingSpinBox* yansonsure_;
};

class TFAndon final : public AndonPage {
    Q_OBJECT
public:
    explicit TFAndon(AppContext& ctx, QWidget* parent = nullptr);
};

class TFAndonSeri final : public AndonPage {
    Q_OBJECT
public:
    explicit TFAndonSeri(AppContext& ctx, QWidget* parent = nullptr);
};

}  // namespace zet
