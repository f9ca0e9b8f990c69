#include "gui/pages/network/ZETList.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/shell/NamedWidgets.h"
#include "gui/shell/ClampingSpinBox.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/QtText.h"
#include "core/shell/UDil.h"
#include "core/shell/WizardRunner.h"

namespace zet {

namespace {

// Start value of spnAdres_, the one address field whose number is not remembered.
constexpr int kDesignValue = 1;
constexpr int kListMinimumHeight = 160;
constexpr int kListWidth = 160;
constexpr int kSpinWidth = 64;

// The std::uint8_t casts in the constructor rely on these limits staying within 0 to 255.
ClampingSpinBox* addressSpin(const char* name, int value, QWidget* parent) {
    auto* spin = new ClampingSpinBox(kLowestAddress, kHighestAddress, value, parent);
    spin->setObjectName(name);
    spin->setFixedWidth(kSpinWidth);
    return spin;
}

}  // namespace

TFZETList::TFZETList(AppContext& ctx, QWidget* parent)
    : WizardPage(parent), ctx_(ctx), handBuilt_(HandBuiltList::Remembered(ctx.listMemory.handMadeList)) {
    setObjectName("FZETList");
    ProjectGlobals& g = ctx_.g;
    ZETListMemory& memory = ctx_.listMemory;
    setWindowTitle(qtext(g, UDil::sCreateZetList));

    QAction* aGeri = addToolAction("aGeri", qtext(g, UDil::sBack));
    addToolSeparator();
    QAction* aileri = addToolAction("aileri", qtext(g, UDil::sNext));
    addToolSeparator();
    QAction* acik = addToolAction("acik", qtext(g, UDil::sClose));

    auto* group = new QGroupBox(qtext(g, UDil::sCreateZetListToProcess), this);
    group->setObjectName("GBTestListesi");
    auto* grid = new QGridLayout(group);
    const auto radio = [group](const char* name, const QString& text) {
        auto* r = new QRadioButton(text, group);
        r->setObjectName(name);
        return r;
    };
    RadioOne_ = radio("RadioOne", qtext(g, UDil::sOneZet));
    RadioInterval_ = radio("RadioInterval", qtext(g, UDil::sInterval));
    radioNetScan_ = radio("radioNetScan", qtext(g, UDil::sListFoundByScan));
    RadioList_ = radio("RadioList", qtext(g, UDil::sCreateList));
    RadioOne_->setChecked(true);
    auto* radios = new QButtonGroup(this);
    for (QRadioButton* r : {RadioOne_, RadioInterval_, radioNetScan_, RadioList_}) radios->addButton(r);

    spnOne_ = addressSpin("spnOne", memory.lastSingleAddress, group);
    spnStartAdr_ = addressSpin("spnStartAdr", memory.lastRangeStart, group);
    spnEndAdr_ = addressSpin("spnEndAdr", memory.lastRangeEnd, group);
    spnAdres_ = addressSpin("spnAdres", kDesignValue, group);
    btnAddList_ = new QPushButton(qtext(g, UDil::sAdd), group);
    btnAddList_->setObjectName("btnAddList");
    btnRemoveItem_ = new QPushButton(qtext(g, UDil::sRemove), group);
    btnRemoveItem_->setObjectName("btnRemoveItem");
    lstZETTest_ = new QListWidget(group);
    lstZETTest_->setObjectName("lstZETTest");
    lstZETTest_->setMinimumHeight(kListMinimumHeight);
    lstZETTest_->setFixedWidth(kListWidth);
    // The address texts are right-aligned in three characters; a fixed-width font shows them so.
    lstZETTest_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    // Rows: one address; the range; the scan's finds; the hand-built list with its field and
    // buttons on the left and the list box on the right.
    grid->addWidget(RadioOne_, 0, 0);
    grid->addWidget(namedLabel("lblAdres", qtext(g, UDil::sAddress), group), 0, 1);
    grid->addWidget(spnOne_, 0, 2);
    grid->addWidget(RadioInterval_, 1, 0);
    grid->addWidget(namedLabel("lblFirst", qtext(g, UDil::sFirst), group), 1, 1);
    grid->addWidget(spnStartAdr_, 1, 2);
    grid->addWidget(namedLabel("lblLast", qtext(g, UDil::sLast), group), 1, 3);
    grid->addWidget(spnEndAdr_, 1, 4, Qt::AlignLeft);
    grid->addWidget(radioNetScan_, 2, 0, 1, 5);
    grid->addWidget(RadioList_, 3, 0);
    grid->addWidget(namedLabel("lblListe", qtext(g, UDil::sZetListToTest), group), 3, 3, 1, 2);
    auto* listFields = new QGridLayout;
    listFields->addWidget(namedLabel("lblAdres2", qtext(g, UDil::sAddress), group), 0, 0);
    listFields->addWidget(spnAdres_, 0, 1);
    listFields->addWidget(btnAddList_, 1, 0, 1, 2);
    listFields->addWidget(btnRemoveItem_, 2, 0, 1, 2);
    listFields->setRowStretch(3, 1);
    grid->addLayout(listFields, 4, 1, 1, 2);
    grid->addWidget(lstZETTest_, 4, 3, 1, 2);
    grid->setColumnStretch(5, 1);
    body()->addWidget(group);

    showList();
    applyRadioRule();

    for (QRadioButton* r : {RadioOne_, RadioInterval_, radioNetScan_, RadioList_})
        connect(r, &QRadioButton::toggled, this, &TFZETList::applyRadioRule);
    connect(spnOne_, &QSpinBox::valueChanged, this,
            [&memory](int v) { memory.lastSingleAddress = static_cast<std::uint8_t>(v); });
    connect(spnStartAdr_, &QSpinBox::valueChanged, this,
            [&memory](int v) { memory.lastRangeStart = static_cast<std::uint8_t>(v); });
    connect(spnEndAdr_, &QSpinBox::valueChanged, this,
            [&memory](int v) { memory.lastRangeEnd = static_cast<std::uint8_t>(v); });
    connect(btnAddList_, &QPushButton::clicked, this, &TFZETList::btnAddListClick);
    connect(btnRemoveItem_, &QPushButton::clicked, this, &TFZETList::btnRemoveItemClick);
    connect(lstZETTest_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { removeAt(lstZETTest_->row(item)); });
    connect(aGeri, &QAction::triggered, this, &TFZETList::aGeriExecute);
    connect(aileri, &QAction::triggered, this, &TFZETList::aileriExecute);
    setDefaultAction(aileri);
    connect(acik, &QAction::triggered, this, &TFZETList::acikExecute);
}

// List is what remains when none of the other three is checked.
TargetMode TFZETList::mode() const {
    if (RadioOne_->isChecked()) return TargetMode::One;
    if (RadioInterval_->isChecked()) return TargetMode::Interval;
    if (radioNetScan_->isChecked()) return TargetMode::NetScan;
    return TargetMode::List;
}

void TFZETList::applyRadioRule() {
    const TargetModeFields fields = FieldsOf(mode());
    spnOne_->setEnabled(fields.single);
    spnStartAdr_->setEnabled(fields.range);
    spnEndAdr_->setEnabled(fields.range);
    // The element type is spelled out because the four pointers have different types, from which a
    // braced list cannot deduce one.
    for (QWidget* w : std::initializer_list<QWidget*>{spnAdres_, btnAddList_, btnRemoveItem_, lstZETTest_})
        w->setEnabled(fields.list);
}

// Rebuilds the box in the order of handBuilt_, so row n shows entry n; removeAt relies on that.
// Clearing also drops the selection, so the user has to select again after each change.
void TFZETList::showList() {
    lstZETTest_->clear();
    for (const std::uint8_t address : handBuilt_.addresses()) lstZETTest_->addItem(qs(AddressText(address)));
}

void TFZETList::btnAddListClick() {
    // Takes over text still being typed; otherwise value() could return the number from before the
    // edit.
    spnAdres_->interpretText();
    // Only a full list is reported; any other outcome just refreshes the box.
    if (handBuilt_.add(spnAdres_->value()) == HandBuiltList::AddOutcome::Full)
        WarningDialog(qtext(ctx_.g, UDil::sZetListFull));
    showList();
}

void TFZETList::btnRemoveItemClick() {
    const QList<QListWidgetItem*> selected = lstZETTest_->selectedItems();
    if (selected.isEmpty()) {
        WarningDialog(qtext(ctx_.g, UDil::sSelectFromZetList));
        return;
    }
    // A QListWidget allows a single selected item by default, so the front one is the whole
    // selection.
    removeAt(lstZETTest_->row(selected.front()));
}

void TFZETList::removeAt(int row) {
    // row() gives -1 for an item that is not in the list. It must be caught before the cast, which
    // would turn it into a huge index.
    if (row < 0 || !handBuilt_.removeAt(static_cast<std::size_t>(row))) return;
    showList();
}

void TFZETList::aileriExecute() {
    // Commits typed text in the three fields that count here, which also brings the list memory up
    // to date. spnAdres_ is left out because its number matters only through Add.
    for (ClampingSpinBox* spin : {spnOne_, spnStartAdr_, spnEndAdr_}) spin->interpretText();
    const TargetFields fields{spnOne_->value(), spnStartAdr_->value(), spnEndAdr_->value()};
    // The two outcomes without a usable list warn and return, so the page stays open for another
    // choice; the other two go on to the next step.
    switch (BuildTargetList(mode(), fields, ctx_.g.scanResult, handBuilt_, ctx_.g.targetList)) {
        case TargetListOutcome::NoScanYet: WarningDialog(qtext(ctx_.g, UDil::sScanNetworkFirst)); return;
        case TargetListOutcome::ListEmpty: WarningDialog(qtext(ctx_.g, UDil::sZetListEmpty)); return;
        // The list is cut to its first 255 addresses; the user is told, as when the hand-built list is full.
        case TargetListOutcome::BuiltCut: WarningDialog(qtext(ctx_.g, UDil::sZetListFull)); break;
        case TargetListOutcome::Built: break;
    }
    // From state 2, Next leaves with 3 and Back with 1.
    leaveWith(state() + 1);
}

void TFZETList::aGeriExecute() { leaveWith(state() - 1); }

void TFZETList::acikExecute() { leaveWith(kWizardLeave); }

// Without this, addresses added or removed here would be gone with the page, since the handlers
// change handBuilt_ alone.
void TFZETList::pageClosing() { handBuilt_.rememberIn(ctx_.listMemory.handMadeList); }

}  // namespace zet
