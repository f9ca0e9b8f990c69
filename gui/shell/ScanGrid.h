#pragma once
// What the scan pages and the pages with files share: the grid of found terminals with its display
// rules (−1 as "----", integers with the locale's thousands separator, the baud cell red unless its
// rate is 115,200), the open and save dialogs with their filters, a file's facts, and the
// packet-logging key.

#include <QStyledItemDelegate>
#include <QString>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/shell/ProjectGlobals.h"
#include "core/shell/TextPair.h"

class QGroupBox;
class QTableWidget;

namespace zet {

class DesktopMemory;

// One grid column: its name (v1Adres, v1hw, ...) and caption.
struct ScanColumn {
    const char* name;
    QString caption;
    bool integer = false;  // shown by the integer rule
    bool baud = false;     // coloured by the baud rule
};

// The colour of a cell: red for a baud cell whose value is not the number 115200, navy otherwise.
QColor scanCellColor(bool baudColumn, const QVariant& value);
// The display text of an integer cell: "----" for −1, otherwise the number with the locale's
// thousands separator.
QString scanIntegerText(qlonglong value, const QLocale& locale);

// Draws the cells of a scan grid: the display and colour rules above; a selected cell shows white
// text on its colour, an unselected one its colour on white.
class ScanCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ScanCellDelegate(std::vector<ScanColumn> columns, QObject* parent);
    QString displayText(const QVariant& value, const QLocale& locale) const override;
    // The colour rule above for the cell at `index`.
    QColor cellColor(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    std::vector<ScanColumn> columns_;
};

// The grid `v1` with its columns; whole rows are selected, one at a time, and nothing is edited.
QTableWidget* makeScanGrid(QWidget* parent, const std::vector<ScanColumn>& columns);
// The columns both scans start with: address, identities, IT version, clock, serial number, rate.
std::vector<ScanColumn> scanIdentityColumns(const ProjectGlobals& g);
// Appends one row: texts as they are, integers kept as numbers for the delegate.
void appendScanRow(QTableWidget& grid, const std::vector<QVariant>& cells);
// The text a cell shows, through the grid's delegate.
QString scanCellText(const QTableWidget& grid, int row, int column);
// The colour a cell's text is drawn in, through the grid's delegate.
QColor scanCellColorAt(const QTableWidget& grid, int row, int column);

// A file filter of the form "Text (*.txt)|*.txt|All|*.*" as the Qt file dialog takes it.
QString qtFileFilter(const std::string& pairFilter);

// Picks the file the list is saved to; an empty text when cancelled.
using SaveFileChooser = std::function<QString(QWidget* parent, const QString& filter)>;
// The open and save dialogs start in the folder of the last file of the same kind chosen in either
// (kept in the desktop state file), else where Qt starts them. The kind is the dialog's first file
// pattern ("*.zet" -> zet, "*.itf" -> itf, "*.txt" -> txt; "all" without a filter).
void keepFileFoldersIn(DesktopMemory* memory);
std::string fileKindOf(const QString& filter);
// The folder the dialogs with `filter` start in; empty when none is known or it is gone.
QString fileDialogFolder(const QString& filter);
// Keeps the folder of `file`, chosen in a dialog with `filter`, as the one of its kind.
void rememberChosenFile(const QString& filter, const QString& file);
// The save dialog with the given filter, `defaultSuffix` added to a name typed without one; an empty
// text when cancelled.
QString chooseSaveFile(QWidget* parent, const QString& filter, const QString& defaultSuffix);
// The same for text files: default extension "txt".
QString chooseTextSaveFile(QWidget* parent, const QString& filter);
// The open dialog with the given filter; an empty text when cancelled.
QString chooseOpenFile(QWidget* parent, const QString& filter);
// A file's path, size and date, as the loader pages show the file about to go out ("/x/y.zet  1.234
// bayt  16.12.2026 10:00:00"); empty when `path` names no file.
QString fileFacts(const ProjectGlobals& g, const QString& path);

// The key "s" or "S": packet logging on, and the group box caption says so (again at every press).
// True when the key was one of them.
bool handlePacketLoggingKey(int key, ProjectGlobals& g, QGroupBox& box);

// The caption appended to the group box when packet logging is switched on: where the packets go on
// this machine (the operation log).
QString savingPacketsText(const ProjectGlobals& g);

}  // namespace zet
