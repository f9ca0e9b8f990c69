#pragma once
// The program's own catalogue of user texts, Turkish and English, one named pair per text.
// Pages take a pair and pick its column with the language index; they never spell a user text
// themselves. Spaces inside a text are part of it, and "\r" is a line break in the message dialog.
// Pairs are added here, in their group, as the pages that use them are built.

#include "shell/TextPair.h"

namespace zet::UDil {

// Common buttons
inline constexpr TextPair sClose{"   Çık   ", "  Close  "};
inline constexpr TextPair sNext{"İleri", "Next"};
inline constexpr TextPair sBack{"Geri", "Back"};
inline constexpr TextPair sLoaderCancel{"Iptal", "Esc"};
inline constexpr TextPair sTest{"Test", "Test"};
inline constexpr TextPair sStop{"Dur", "Stop"};
inline constexpr TextPair sSave{"Kaydet", "Save"};
inline constexpr TextPair sApply{"Uygula", "Apply"};

// Group-box captions and labels
inline constexpr TextPair sOperations{"İşlemler", "Operations"};
inline constexpr TextPair sOperation{"İşlem", "Operation"};
inline constexpr TextPair sCommunicationParameters{"Haberleşme Parametreleri", "Communication Parameters"};
inline constexpr TextPair sZetAddress{"ZET Adresi", "ZET Address"};
inline constexpr TextPair sStatus{"Status", "Status"};
inline constexpr TextPair sHardwareVersion{"Donanım Versiyon", "Hardware Version"};
inline constexpr TextPair sSoftwareVersion{"Yazılım Versiyon", "Software Version"};
inline constexpr TextPair sTargetList{"İşlem Yapılacak ZET Listesi", "ZET List"};
inline constexpr TextPair sFileName{"Dosya Adı", "File Name"};
inline constexpr TextPair sBiosFile{"Bios Dosyası", "Bios File"};

// Button captions
inline constexpr TextPair sOpen{"Aç", "Open"};

// Grid column titles
inline constexpr TextPair sAddress{"Adres", "Address"};

// File-dialog filters (description and pattern alternating)
inline constexpr TextPair sTextFileFilter{"Metin Belgeleri (*.txt)|*.txt|Tüm Dosyalar|*.*",
                                          "Text Files (*.txt)|*.txt|All Files|*.*"};

// Status and progress messages
inline constexpr TextPair sZetResetting{"ZET Sıfırlanıyor", "ZET is Resetting"};
inline constexpr TextPair sLoadingBios{"Bios Yükleniyor", "Loading Bios File"};
inline constexpr TextPair sScanningForZet{"ZET Aranıyor", "Scanning for ZET"};
inline constexpr TextPair sRunning{"Çalışıyor", "Running"};
inline constexpr TextPair sScanCompleted{"Tarama İşlemi Bitti", "ZET Scan Completed"};
inline constexpr TextPair sScanStopped{"Tarama işlemi Sonlandırıldı", "ZET Scan was Stopped"};
inline constexpr TextPair sListSaved{"ZET Listesi Dosyaya Kaydedildi", "List of ZET has been saved to the File"};
inline constexpr TextPair sTestFinished{"Test İşlemi Bitti", "Test Finished"};

// Counter names
inline constexpr TextPair sCounter1{"Sayaç 1", "Counter 1"};
inline constexpr TextPair sCounter2{"Sayaç 2", "Counter 2"};
inline constexpr TextPair sCounter3{"Sayaç 3", "Counter 3"};
inline constexpr TextPair sCounter4{"Sayaç 4", "Counter 4"};
inline constexpr TextPair sCounter5{"Sayaç 5", "Counter 5"};
// The five in counter order, for pages that build one control per counter.
inline constexpr TextPair sCounters[5] = {sCounter1, sCounter2, sCounter3, sCounter4, sCounter5};

// Result texts of the result codes. "Ok" here differs from the message dialog's "OK" button on purpose.
inline constexpr TextPair sTamam{"Tamam", "Ok"};
inline constexpr TextPair sSetupMode{"Setup Modunda", "Setup Mode"};
inline constexpr TextPair sIncorrectParameter{"Parametre Hatası", "Incorrect Parameter"};
inline constexpr TextPair sProgramError{"EEProm/Flash Programlama Hatası", "EEProm/Flash Program Error"};
inline constexpr TextPair sUndefinedCommand{"Tanımsız Komut", "Undefined Command"};
inline constexpr TextPair sImpossibleOperation{"Gerçeklenmez İstek", "Impossible Operation"};
inline constexpr TextPair sNoConnection{"Bağlantı Kopuk", "No Connection"};
inline constexpr TextPair sPacketsDamaged{"Hatalı Paket Alınıyor", "Packets are Damaged"};
inline constexpr TextPair sPortNotOpen{"COM Port Açık Değil", "COM Port not Opened"};
inline constexpr TextPair sCheckHardwareVersion{"ZET Versiyonunu Kontrol Ediniz", "Check the ZET Hardware Version"};
inline constexpr TextPair sFileCannotOpen{"Dosya Açılamadı", "The file can not open"};
inline constexpr TextPair sFileTooLarge{"Dosya yüklenemeyecek kadar büyük", "The File too Large"};
inline constexpr TextPair sHardwareVersionMismatch{"ZET Versiyonu Uyumlu Değil", "Invalid ZET Hw Version"};
inline constexpr TextPair sIncorrectInput{"Hatalı Veri Girişi", "Incorrect Input"};

// Confirmations and errors shared by many pages (success, "file cannot be opened" and "file too large"
// are the result texts above)
inline constexpr TextPair sCanNotOpen{"Açılamadı", "Can not Open"};  // appended to a port or device name
inline constexpr TextPair sDataLossWarning{"Bu İşlem Veri Kaybına Neden Olabilir", "This  Process can be loss of data!"};
inline constexpr TextPair sConfirmContinue{"Devam Etmek İstediğinizden Emin Misiniz?", "Are you sure to continue?"};
inline constexpr TextPair sProcessCancelled{"İşlem İptal Edildi", "The Process cancelled"};
inline constexpr TextPair sSelectBiosFile{"Bios Dosyası Bölümünden\rZET Bios Dosyasını Seçiniz.",
                                          "From the Bios File section\rSelect the ZET Bios File"};
inline constexpr TextPair sFileCannotCreate{"Dosya Oluşturulamadı.", "The file can not create"};
inline constexpr TextPair sValueOutOfRange{"Girilen Değer Büyük", "The value out of range"};
inline constexpr TextPair sInvalidValue{"Hatalı değer girişi", "Invalid value entered"};
inline constexpr TextPair sStopScanFirst{"Önce ZET Tarama İşlemini Durdurunuz", "First stop the ZET Scan"};

}  // namespace zet::UDil
