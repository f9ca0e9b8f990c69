#include "gui/shell/ScanGrid.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QGroupBox>
#include <QHeaderView>
#include <QTableWidget>

#include <QDir>
#include <QRegularExpression>

#include "gui/shell/QtText.h"
#include "core/shell/DesktopState.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

// The one rate not drawn in red: the rate both scans open the line at.
constexpr qlonglong kScanBaud = 115200;
constexpr qlonglong kNotRead = -1;
const QString kNotReadText = QStringLiteral("----");
// Column names are kept with the header items, so a test or a later page can find a column by name.
constexpr int kColumnNameRole = Qt::UserRole + 1;

}  // namespace

QColor scanCellColor(bool baudColumn, const QVariant& value) {
    // The rate as a number: its text follows the locale ("115.200", "115,200").
    return baudColumn && value.toLongLong() != kScanBaud ? QColor(Qt::red) : QColor(0, 0, 128);
}

QString scanIntegerText(qlonglong value, const QLocale& locale) {
    if (value == kNotRead) return kNotReadText;
    QLocale withSeparator = locale;
    withSeparator.setNumberOptions(withSeparator.numberOptions() & ~QLocale::OmitGroupSeparator);
    return withSeparator.toString(value);
}

ScanCellDelegate::ScanCellDelegate(std::vector<ScanColumn> columns, QObject* parent)
    : QStyledItemDelegate(parent), columns_(std::move(columns)) {}

QString ScanCellDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    // Integers are stored as numbers only in the integer columns; every other cell holds text.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return scanIntegerText(value.toLongLong(), locale);
    return QStyledItemDelegate::displayText(value, locale);
}

QColor ScanCellDelegate::cellColor(const QModelIndex& index) const {
    const auto column = static_cast<std::size_t>(index.column());
    const bool baud = column < columns_.size() && columns_[column].baud;
    return scanCellColor(baud, index.data(Qt::DisplayRole));
}

void ScanCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto column = static_cast<std::size_t>(index.column());
    const QColor color = cellColor(index);
    option->palette.setColor(QPalette::Text, color);
    option->palette.setColor(QPalette::Base, Qt::white);
    option->palette.setColor(QPalette::Highlight, color);
    option->palette.setColor(QPalette::HighlightedText, Qt::white);
    if (column < columns_.size() && (columns_[column].integer || column == 0))
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

std::vector<ScanColumn> scanIdentityColumns(const ProjectGlobals& g) {
    return {
        {"v1Adres", qtext(g, UDil::sAddress)},
        {"v1hw", qtext(g, UDil::sHardwareVersion)},
        {"v1sw", qtext(g, UDil::sSoftwareVersion)},
        {"v1it", qtext(g, UDil::sColumnItVersion)},
        {"v1DateTime", qtext(g, UDil::sColumnDateTime)},
        {"v1SeriNo", qtext(g, UDil::sColumnSerialNo)},
        {"v1Hiz", qtext(g, UDil::sColumnBaud), true, true},
    };
}

QTableWidget* makeScanGrid(QWidget* parent, const std::vector<ScanColumn>& columns) {
    auto* grid = new QTableWidget(0, static_cast<int>(columns.size()), parent);
    grid->setObjectName("v1");
    for (std::size_t i = 0; i < columns.size(); ++i) {
        auto* header = new QTableWidgetItem(columns[i].caption);
        header->setData(kColumnNameRole, QString::fromLatin1(columns[i].name));
        grid->setHorizontalHeaderItem(static_cast<int>(i), header);
    }
    grid->setItemDelegate(new ScanCellDelegate(columns, grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    return grid;
}

void appendScanRow(QTableWidget& grid, const std::vector<QVariant>& cells) {
    const int row = grid.rowCount();
    grid.insertRow(row);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        auto* item = new QTableWidgetItem;
        item->setData(Qt::DisplayRole, cells[i]);
        grid.setItem(row, static_cast<int>(i), item);
    }
}

QString scanCellText(const QTableWidget& grid, int row, int column) {
    const QTableWidgetItem* item = grid.item(row, column);
    const auto* delegate = qobject_cast<const QStyledItemDelegate*>(grid.itemDelegate());
    if (!item || !delegate) return {};
    return delegate->displayText(item->data(Qt::DisplayRole), grid.locale());
}

QColor scanCellColorAt(const QTableWidget& grid, int row, int column) {
    const auto* delegate = qobject_cast<const ScanCellDelegate*>(grid.itemDelegate());
    if (!delegate) return {};
    return delegate->cellColor(grid.model()->index(row, column));
}

// Each pair is a description and the patterns the dialog lists. Qt takes its patterns from the last
// parentheses of a filter, so the pair's own patterns are put there; a description that already ends in
// exactly them stays as it is ("ZET Bios Dosyası (*.zet)"), any other keeps its text and gets them
// after it ("ZET Bios Dosyası (*.Hex) (*.zet)" lists *.zet).
QString qtFileFilter(const std::string& pairFilter) {
    const QStringList parts = QString::fromStdString(pairFilter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i].trimmed();
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')).trimmed();
        const QString ending = QStringLiteral("(") + patterns + QStringLiteral(")");
        filters << (name.endsWith(ending) ? name : name + QStringLiteral(" ") + ending);
    }
    return filters.join(QStringLiteral(";;"));
}

QString fileFacts(const ProjectGlobals& g, const QString& path) {
    const QString name = path.trimmed();
    const QFileInfo info(name);
    if (name.isEmpty() || !info.isFile()) return {};
    return info.absoluteFilePath() + QStringLiteral("  ") + QLocale().toString(info.size()) + QStringLiteral(" ") +
           qtext(g, UDil::sFileBytes) + QStringLiteral("  ") +
           info.lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

namespace {
// The desktop program's memory; none in the tests that do not ask for it.
DesktopMemory* fileFolders = nullptr;
}  // namespace

void keepFileFoldersIn(DesktopMemory* memory) { fileFolders = memory; }

std::string fileKindOf(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1).toLower().toStdString() : std::string("all");
}

QString fileDialogFolder(const QString& filter) {
    if (!fileFolders) return {};
    const QString folder = QString::fromStdString(fileFolders->folder(fileKindOf(filter)));
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void rememberChosenFile(const QString& filter, const QString& file) {
    if (!fileFolders || file.isEmpty()) return;
    const QString folder = QFileInfo(file).absolutePath();
    // The state file is a convenience: a failed write changes nothing the user did.
    (void)fileFolders->rememberFolder(fileKindOf(filter), folder.toStdString());
}

QString chooseOpenFile(QWidget* parent, const QString& filter) {
    const QString file = QFileDialog::getOpenFileName(parent, QString(), fileDialogFolder(filter), filter);
    rememberChosenFile(filter, file);
    return file;
}

QString chooseSaveFile(QWidget* parent, const QString& filter, const QString& defaultSuffix) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(defaultSuffix);
    if (const QString folder = fileDialogFolder(filter); !folder.isEmpty()) dialog.setDirectory(folder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString file = dialog.selectedFiles().front();
    rememberChosenFile(filter, file);
    return file;
}

QString chooseTextSaveFile(QWidget* parent, const QString& filter) {
    return chooseSaveFile(parent, filter, QStringLiteral("txt"));
}

QString savingPacketsText(const ProjectGlobals& g) {
    return QStringLiteral("  Saving Packets ") + QString::fromStdString(g.home.operationLog().string());
}

bool handlePacketLoggingKey(int key, ProjectGlobals& g, QGroupBox& box) {
    if (key != Qt::Key_S) return false;
    g.packetLogging = 1;
    box.setTitle(box.title() + savingPacketsText(g));
    return true;
}

}  // namespace zet
