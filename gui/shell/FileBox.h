#pragma once
// What the list loaders' pages share: the file group ("Dosya Adı", the path, "Aç" and the file's path,
// size and date below) and the line that says which terminal of the list is in hand.

#include <cstddef>

#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zet {

struct ProjectGlobals;

struct FileBox {
    QGroupBox* box = nullptr;           // "GBBiosDosyasi"
    QLineEdit* editFileName = nullptr;  // starts with `path`
    QPushButton* btnAc = nullptr;
    QLabel* lblDosyaBilgi = nullptr;    // empty until the page shows the file's facts
};
FileBox makeFileBox(const ProjectGlobals& g, const QString& path, QWidget* parent);

// Which terminal of the list is in hand: "2 / 5" with the language's word between.
QString listPlaceText(const ProjectGlobals& g, std::size_t index, std::size_t count);

}  // namespace zet
