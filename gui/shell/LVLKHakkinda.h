#pragma once
// The About box: the program's name and the version it was built as.

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>

namespace zet {

// The file version of this build: the project version as four numbers ("0.1.0.0").
std::optional<std::string> ProgramFileVersion();

class TFAbout : public QDialog {
    Q_OBJECT
public:
    TFAbout(std::uint8_t languageIndex, const std::optional<std::string>& fileVersion, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows the About box modally.
void ShowAbout(std::uint8_t languageIndex);

}  // namespace zet
