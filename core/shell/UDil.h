/*
 * Holds user texts as compile-time pairs of string literals, a Turkish and an English column in
 * each. TextPair's operator[] picks the column: index 1 gives English and any other index Turkish,
 * which is how fileRefusalText in SmallFile.cpp reads its heading. The pairs are inline constexpr,
 * so the source files that include them share one object per name and no start-up order matters.
 * Some pairs are fragments that get a number, a name or a second fragment joined to them, and the
 * spaces at their ends belong to that joint. The arrays are read by position, so the order of
 * their entries carries meaning.
 */
#pragma once
// The program's own catalogue of user texts, Turkish and English, one named pair per text.
// Pages take a pair and pick its column with the language index; they never spell a user text
// themselves. Spaces inside a text are part of it, and "\r" is a line break in the message dialog.
// Pairs are added here, in their group, as the pages that use them are built.

#include "core/shell/TextPair.h"

namespace zet::UDil {

// Main window actions (menu and toolbar captions)
inline constexpr TextPair sExit{"Çıkış", "Exit"};
inline constexpr TextPair sNetworkScan{"Ağ Tara", "Network Scan"};
inline constexpr TextPair sNetworkTest{"Ağ Test", "Network Test"};
// Both columns are filled even where the words are the same. operator[] returns the chosen pointer
// as it is, and a pair written with one text would leave `en` null for index 1.
inline constexpr TextPair sZetTest{"ZET Test", "ZET Test"};
inline constexpr TextPair sAbout{"Hakkında", "About"};
inline constexpr TextPair sMembraneTest{"Membran Test", "Membrane Test"};
inline constexpr TextPair sFlashEepromTest{"Flash/EEprom Test", "Flash/EEprom Test"};
inline constexpr TextPair sNvramTest{"NVRAM Test", "NVRAM Test"};
// The verb stands last in Turkish and in the middle in English, so captions like this are stored
// whole. Building them from a name and a verb would need a different order for each language.
inline constexpr TextPair sKeyZetLoadBios{"KeyZET Bios Yükle", "KeyZET Load Bios"};
inline constexpr TextPair sOsdZetLoadBios{"OsdZET Bios Yükle", "OsdZET Load Bios"};
inline constexpr TextPair sWriteToFlash{"Flash Yaz", "Write to Flash"};
inline constexpr TextPair sReadFromFlash{"Flash Oku", "Read from Flash"};
inline constexpr TextPair sClearSector{"Sector Sil", "Clear Sector"};
// Turkish says KK where English says QC, here and in the QC error-code group further down.
// sQcFileLoadedNotice keeps KK in both columns.
inline constexpr TextPair sQcWriteErrorCode{"KK Hata Kodu Yükle", "QC Write Error Code"};
inline constexpr TextPair sQcReadErrorCode{"KK Hata Kodu Oku", "QC Read Error Code"};
inline constexpr TextPair sZetPassword{"ZET Şifre", "ZET Password"};
inline constexpr TextPair sNvram{"NVRAM", "NVRAM"};
inline constexpr TextPair sSimpleMonitor{"Basit Ekran", "Simple Monitor"};
inline constexpr TextPair sDrawCounterGraphic{"Sayaç Grafik", "Draw Counter Graphic"};
inline constexpr TextPair sSaveDi{"DI Kayıt", "Save DI"};
inline constexpr TextPair sDiGraphic{"DI Grafik", "DI Graphic"};
inline constexpr TextPair sFullTest{"Full Test", "Full Test"};
// sMenuItLoad and sItLoadCaption hold the same Turkish words with other English ones ("IT Yükle"
// and "Load IT"). A change here does not reach them.
inline constexpr TextPair sItLoad{"IT Yükle", "IT Load"};
inline constexpr TextPair sParameters{"Parametreler", "Parameters"};
inline constexpr TextPair sRemoteAccess{"Uzak Erişim", "Remote Access"};
inline constexpr TextPair sItOperations{"IT İşlemleri", "IT Operations"};

// Common buttons
inline constexpr TextPair sClose{"   Çık   ", "  Close  "};
inline constexpr TextPair sNext{"İleri", "Next"};
inline constexpr TextPair sBack{"Geri", "Back"};
// The columns are not word for word: Turkish names the action, cancel, and English names the key.
inline constexpr TextPair sLoaderCancel{"Iptal", "Esc"};
inline constexpr TextPair sTest{"Test", "Test"};
// sStopScrolling also reads "Stop" in English but "Durdur" in Turkish. Tell such buttons apart by
// their pair, not by the text they show.
inline constexpr TextPair sStop{"Dur", "Stop"};
inline constexpr TextPair sSave{"Kaydet", "Save"};
inline constexpr TextPair sApply{"Uygula", "Apply"};

// Group-box captions and labels
inline constexpr TextPair sOperations{"İşlemler", "Operations"};
inline constexpr TextPair sOperation{"İşlem", "Operation"};
inline constexpr TextPair sCommunicationParameters{"Haberleşme Parametreleri", "Communication Parameters"};
inline constexpr TextPair sZetAddress{"ZET Adresi", "ZET Address"};
// "Status" stands in the Turkish column too, while sColumnZetStatus uses the Turkish word for it.
// The two are separate pairs and are changed separately.
inline constexpr TextPair sStatus{"Status", "Status"};
inline constexpr TextPair sHardwareVersion{"Donanım Versiyon", "Hardware Version"};
inline constexpr TextPair sSoftwareVersion{"Yazılım Versiyon", "Software Version"};
// The Turkish text has 27 characters against 8 in English, so a box sized by the English caption
// is far too narrow for the other language.
inline constexpr TextPair sTargetList{"İşlem Yapılacak ZET Listesi", "ZET List"};
inline constexpr TextPair sFileName{"Dosya Adı", "File Name"};
inline constexpr TextPair sBiosFile{"Bios Dosyası", "Bios File"};
inline constexpr TextPair sBitPerSecond{"Saniyedeki bit sayısı", "Bit Per Second"};
inline constexpr TextPair sCreateZetListToProcess{"İşlem Yapılacak ZET Listesi Oluşturma", "Create ZET List to Process"};
inline constexpr TextPair sOneZet{"Tek ZET", "One ZET"};
// A range of addresses, as the Turkish says, bounded by sFirst and sLast. The texts for a time
// between samples are sRecordPeriod and sGraphPeriodLabel.
inline constexpr TextPair sInterval{"Adres Aralığı", "Interval"};
inline constexpr TextPair sFirst{"Başlangıç", "First"};
// sFifoFirst and sFifoLast repeat this pair and sFirst for the FIFO viewer, so a new wording has
// to be made in both places to stay alike.
inline constexpr TextPair sLast{"Son", "Last"};
inline constexpr TextPair sListFoundByScan{"Ağ Tara ile Bulunan ZET Listesi", "The List found by ZET Scan"};
inline constexpr TextPair sCreateList{"Liste Oluştur", "Create List"};
inline constexpr TextPair sZetListToTest{"Test Edilecek ZET listesi", "The ZET List"};

// Button captions
inline constexpr TextPair sOpen{"Aç", "Open"};
inline constexpr TextPair sDetailScan{"Detaylı Tara", "Detail Scan"};
inline constexpr TextPair sScan{"Tara", "Scan"};
inline constexpr TextPair sAdd{"Ekle", "Add"};
inline constexpr TextPair sRemove{"Çıkar", "Remove"};

// Grid column titles
inline constexpr TextPair sAddress{"Adres", "Address"};

// File-dialog filters (description and pattern alternating)
inline constexpr TextPair sTextFileFilter{"Metin Belgeleri (*.txt)|*.txt|Tüm Dosyalar|*.*",
                                          "Text Files (*.txt)|*.txt|All Files|*.*"};

// Main window hints
inline constexpr TextPair sHintExit{"Programdan Çık", "Exit"};
// Turkish puts its case endings on the name itself (ZETleri, ZETye, ZETnin), so these hints are
// whole sentences. A name filled in at run time would need the right ending for each one.
inline constexpr TextPair sHintNetworkScan{"Ağa bağlı olan aktif ZETleri bul", "Find active ZETs on the network"};
inline constexpr TextPair sHintNetworkTest{"Ağa bağlı olan aktif ZETlerin PC ile haberleşme testi",
                                           "Communication test of ZETs width PC"};
inline constexpr TextPair sHintZetTest{"ZET birimlerinin testi", "Test ZET peripherals"};
inline constexpr TextPair sHintLoadBios{"ZETye bios dosyasını yükle.", "Load Bios File to ZET"};
inline constexpr TextPair sHintNvram{"NVRAM okuma, yazma", "NVRAM read and write"};
inline constexpr TextPair sHintSimpleMonitor{"ZETnin kullanımı ile ilgili örnekler", "Some sample for using ZET commands"};
inline constexpr TextPair sHintCounterGraphic{"Sayaç değerlerinin grafiğini çiz", "Draw graphics for counter values"};
inline constexpr TextPair sHintSaveDi{"Sayaç değerlerini dosyaya yaz", "Save to file  counter values"};
inline constexpr TextPair sHintItLoad{"ZETye IT dosyasını yükle", "Load IT File to ZET"};
inline constexpr TextPair sHintZetTestOperations{"ZET Test İşlemleri", "ZET Test Operations"};

// Status and progress messages
inline constexpr TextPair sZetResetting{"ZET Sıfırlanıyor", "ZET is Resetting"};
// sBiosLoaded, among the scan list actions, is the finished form of this text. sLoadingItFile and
// sQcFileLoading word the same step for the other two kinds of file.
inline constexpr TextPair sLoadingBios{"Bios Yükleniyor", "Loading Bios File"};
inline constexpr TextPair sScanningForZet{"ZET Aranıyor", "Scanning for ZET"};
inline constexpr TextPair sRunning{"Çalışıyor", "Running"};
// Says that the scan ran to its end. A scan that was ended early has sScanStopped, so the user can
// tell a full list from a partial one.
inline constexpr TextPair sScanCompleted{"Tarama İşlemi Bitti", "ZET Scan Completed"};
inline constexpr TextPair sTimeLeft{"kaldı", "left"};  // after the time a transfer still needs
inline constexpr TextPair sScanStopped{"Tarama işlemi Sonlandırıldı", "ZET Scan was Stopped"};
inline constexpr TextPair sListSaved{"ZET Listesi Dosyaya Kaydedildi", "List of ZET has been saved to the File"};
inline constexpr TextPair sTestFinished{"Test İşlemi Bitti", "Test Finished"};

// Page titles
inline constexpr TextPair sCreateZetList{"ZET Listesini Oluştur", "Create ZET List"};

// About labels
inline constexpr TextPair sApplication{"Uygulama", "Application"};
inline constexpr TextPair sModule{"Modül", "Module"};
inline constexpr TextPair sAdaptation{"Uyarlama", "Adaptation"};
inline constexpr TextPair sProducer{"Üretici", "Producer"};
inline constexpr TextPair sTelephone{"Telefon", "Telephone"};
inline constexpr TextPair sFax{"Faks", "Fax"};

// Counter names
inline constexpr TextPair sCounter1{"Sayaç 1", "Counter 1"};
inline constexpr TextPair sCounter2{"Sayaç 2", "Counter 2"};
inline constexpr TextPair sCounter3{"Sayaç 3", "Counter 3"};
inline constexpr TextPair sCounter4{"Sayaç 4", "Counter 4"};
// sCounters below is initialised from these five pairs, so a text changed here changes in the
// array as well. The pairs have to stand before the array, and entry 0 is counter 1.
inline constexpr TextPair sCounter5{"Sayaç 5", "Counter 5"};
// The five in counter order, for pages that build one control per counter.
inline constexpr TextPair sCounters[5] = {sCounter1, sCounter2, sCounter3, sCounter4, sCounter5};

// Result texts of the result codes. "Ok" here differs from the message dialog's "OK" button on purpose.
inline constexpr TextPair sTamam{"Tamam", "Ok"};
// sInSetupScreen is the network scan's own wording of this state; the two pairs are not linked.
inline constexpr TextPair sSetupMode{"Setup Modunda", "Setup Mode"};
inline constexpr TextPair sIncorrectParameter{"Parametre Hatası", "Incorrect Parameter"};
inline constexpr TextPair sProgramError{"EEProm/Flash Programlama Hatası", "EEProm/Flash Program Error"};
inline constexpr TextPair sUndefinedCommand{"Tanımsız Komut", "Undefined Command"};
inline constexpr TextPair sImpossibleOperation{"Gerçeklenmez İstek", "Impossible Operation"};
inline constexpr TextPair sNoConnection{"Bağlantı Kopuk", "No Connection"};
inline constexpr TextPair sPacketsDamaged{"Hatalı Paket Alınıyor", "Packets are Damaged"};
// Speaks of the port on the PC's side. sNoConnection is about the link, and sLineLost below about
// a port device that went away during an operation; each sends the user to look in a different
// place.
inline constexpr TextPair sPortNotOpen{"COM Port Açık Değil", "COM Port not Opened"};
// Asks the user to check the version, while sHardwareVersionMismatch states that it does not fit.
// sZetVersionInvalid is a third wording, in the loaders' group.
inline constexpr TextPair sCheckHardwareVersion{"ZET Versiyonunu Kontrol Ediniz", "Check the ZET Hardware Version"};
inline constexpr TextPair sFileCannotOpen{"Dosya Açılamadı", "The file can not open"};
// The heading fileRefusalText takes for TooLarge and TooMuchData. With the limit kSmallFileLimit,
// 64 * 1024, the result is "The File too Large: /tmp/a.txt: is larger than 65536 bytes".
inline constexpr TextPair sFileTooLarge{"Dosya yüklenemeyecek kadar büyük", "The File too Large"};
inline constexpr TextPair sHardwareVersionMismatch{"ZET Versiyonu Uyumlu Değil", "Invalid ZET Hw Version"};
// sInvalidValue and sInvalidInput below are close to this one but separate. The English of
// sInvalidInput is "Invalid Value", so look these pairs up by name, not by their English text.
inline constexpr TextPair sIncorrectInput{"Hatalı Veri Girişi", "Incorrect Input"};
// This system's own (result 160): the port's device went away during an operation.
inline constexpr TextPair sLineLost{"Port Bağlantısı Koptu (Aygıt Çıkarıldı mı?)",
                                    "Connection to the port lost (device unplugged?)"};
// This system's own (result 176): data came in without end, so nothing could be sent.
inline constexpr TextPair sLineFlooded{"Hat Taşıyor (Gelen Veri Hiç Durmuyor)", "Line flooded (data never stops)"};

// Confirmations and errors shared by many pages (success, "file cannot be opened" and "file too large"
// are the result texts above)
inline constexpr TextPair sCanNotOpen{"Açılamadı", "Can not Open"};  // appended to a port or device name
// Why a COM number cannot be opened when no device stands behind it: "COM 3" + first + "3" + second.
inline constexpr TextPair sPortNotMapped{
    " bir aygıta eşlenmemiş (bunun için seri aygıt bulunamadı; yapılandırma dosyasında ya da ZETTOOLS_PORTS içinde "
    "şunu yazın: COM",
    " is not mapped to a device (no serial device found for it; set COM"};
// Closes the bracket that sPortNotMapped opens, so the two belong together and in the same
// language. For port 3 the English reads "COM 3 is not mapped to a device (no serial device found
// for it; set COM3 = /dev/... in the config file or ZETTOOLS_PORTS)". The second number follows
// COM without a space, as the setting is written.
inline constexpr TextPair sPortNotMappedEnd{" = /dev/...)", " = /dev/... in the config file or ZETTOOLS_PORTS)"};
// The channel's words for the same: first + "3" + second.
inline constexpr TextPair sChannelPortNotMapped{"COM ", "No device is mapped to COM "};
// The statement stands before the number in English and after it in Turkish: "No device is mapped
// to COM 3 (set ..." against "COM 3 için eşlenmiş aygıt yok (...". Neither half makes sense alone.
// Here COMn is literal text; the number is not filled in a second time.
inline constexpr TextPair sChannelPortNotMappedEnd{
    " için eşlenmiş aygıt yok (yapılandırma dosyasında ya da ZETTOOLS_PORTS içinde COMn = /dev/... yazın)",
    " (set COMn = /dev/... in the config file or ZETTOOLS_PORTS)"};
inline constexpr TextPair sDataLossWarning{"Bu İşlem Veri Kaybına Neden Olabilir", "This  Process can be loss of data!"};
// Asks the question that sDataLossWarning leads up to. Neither text has a break at the joint, so a
// dialog that shows both in one message has to put its own between them.
inline constexpr TextPair sConfirmContinue{"Devam Etmek İstediğinizden Emin Misiniz?", "Are you sure to continue?"};
// The question after a failed block of a load, and its title ("Onay" in both languages).
inline constexpr TextPair sRetryLoad{"Hata oluştu... Kaldığı yerden devam?", "Error. Retry to load data"};
inline constexpr TextPair sConfirmTitle{"Onay", "Onay"};
inline constexpr TextPair sProcessCancelled{"İşlem İptal Edildi", "The Process cancelled"};
// The message points at a part of the page by its caption, the words of sBiosFile. If that caption
// changes, both columns here have to follow. The "\r" splits the sentence after the name of the
// section in both languages.
inline constexpr TextPair sSelectBiosFile{"Bios Dosyası Bölümünden\rZET Bios Dosyasını Seçiniz.",
                                          "From the Bios File section\rSelect the ZET Bios File"};
// sFastRecordFileNotCreated and sModbusRecordFailed repeat this text. The Turkish column ends in a
// full stop, so the pair stands alone and is not a heading for a path as sFileCannotOpen is.
inline constexpr TextPair sFileCannotCreate{"Dosya Oluşturulamadı.", "The file can not create"};
inline constexpr TextPair sValueOutOfRange{"Girilen Değer Büyük", "The value out of range"};
inline constexpr TextPair sInvalidValue{"Hatalı değer girişi", "Invalid value entered"};
inline constexpr TextPair sStopScanFirst{"Önce ZET Tarama İşlemini Durdurunuz", "First stop the ZET Scan"};
inline constexpr TextPair sSelectFromZetList{"ZET Listesinden Seçim Yapınız", "Select an Item from the ZET List"};
// These two warnings read Turkish in both languages.
inline constexpr TextPair sScanNetworkFirst{"Önce, ZETler İçin Ağ Taraması Yapınız.",
                                            "Önce, ZETler İçin Ağ Taraması Yapınız."};
inline constexpr TextPair sZetListEmpty{"Test Edilecek ZET listesi Boş", "Test Edilecek ZET listesi Boş"};

// This system's own: the hand-built list is full (it holds 255 of the 256 addresses), and the
// communication pages' note beside a COM number that no device of this machine stands behind.
inline constexpr TextPair sZetListFull{"ZET Listesi En Fazla 255 Adres Alabilir", "The ZET List holds at most 255 addresses"};
inline constexpr TextPair sNoDevice{"Aygıt yok", "No device"};

// Network scan
inline constexpr TextPair sAddressConflict{"Adres Çakışması", "Address Conflict"};
inline constexpr TextPair sCrcFailed{"CRC Hatası", "CRC failed"};
// A shorter wording of sPacketsDamaged: 12 characters against 21 in Turkish and 15 against 19 in
// English. The scan's list is written in fixed-width columns, where length counts.
inline constexpr TextPair sPacketsDamagedShort{"Hatalı Paket", "Packets damaged"};
inline constexpr TextPair sItEmpty{"IT Yüklü Değil", "IT is Empty"};
// One line of column titles, lined up by its spaces. Counted from 0, the hardware version starts
// at character 7, the software version at 28 and the serial number at 49 in both languages, so
// rows built to these offsets suit either. Count characters, not bytes: in UTF-8 the Turkish ı
// takes two.
inline constexpr TextPair sScanListHeader{
    "Adres  Donanım Versiyon     Yazılım Versiyon     ZET Seri No Prm#1 Prm#2 Durumu     ",
    "Adr    Hardware Version     Software Version     ZET Serial   Prm#1 Prm#2 Status"};
inline constexpr TextPair sInSetupScreen{"ZET Parametre Ekrananında", "ZET in Setup Mode"};
// The scan header without its two parameter columns. The status starts at character 61 in both
// languages and both lines are 72 characters long, with the five spaces at the end counted in.
// Rewording a title means refilling its spaces so that the next column stays in place.
inline constexpr TextPair sCommissionListHeader{
    "Adres  Donanım Versiyon     Yazılım Versiyon     ZET Seri No Durumu     ",
    "Adr    Hardware Version     Software Version     ZET Serial  Status     "};
// Scan pages: form captions and grid columns
inline constexpr TextPair sNetScanDetailCaption{"ZET Ağ Tara Detaylı", "ZET Network Scan in Detail"};
inline constexpr TextPair sNetScanCaption{"ZET Ağ Tara", "ZET Network Scan"};
inline constexpr TextPair sColumnItVersion{"IT Versiyon", "IT Version"};
inline constexpr TextPair sColumnDateTime{"Tarih Saat", "Date Time"};
inline constexpr TextPair sColumnSerialNo{"Seri No", "Serial No"};
inline constexpr TextPair sColumnBaud{"Hiz(bps)", "Baud(bps)"};
inline constexpr TextPair sColumnZetStatus{"ZET Durumu", "ZET Status"};
inline constexpr TextPair sColumnOrvixStatus{"Durum Orvix", "Orvix Status"};
inline constexpr TextPair sColumnDetail{"Durum Detay", "Detail"};

// Scan list service actions: the network scan's popup menu and the loaders it runs
inline constexpr TextPair sMenuParameter1{"Parametre#1 Değiştir", "Set Parametre#1 Value"};
inline constexpr TextPair sMenuParameter2{"Parametre#2 Değiştir", "Set Parametre#2 Value"};
inline constexpr TextPair sMenuParameter3{"Parametre#3 Değiştir", "Set Parametre#3 Value"};
// The number is part of each text, so these four pairs are picked by name. sParameterNames further
// down is the form to use with an index.
inline constexpr TextPair sMenuParameter4{"Parametre#4 Değiştir", "Set Parametre#4 Value"};
// Captions the form sets at design time only: the same in both languages.
inline constexpr TextPair sMenuSetClock{"Set RealTime Clock", "Set RealTime Clock"};
inline constexpr TextPair sMenuItLoad{"IT Yükle", "IT Yükle"};
inline constexpr TextPair sMenuItSelectFile{"Dosya Seç", "Dosya Seç"};
// Reads the same in Turkish as sMenuItSelectFile above, which keeps Turkish in both columns.
// Swapping the two changes only what an English user sees.
inline constexpr TextPair sMenuSelectFile{"Dosya Seç", "Select File"};
inline constexpr TextPair sLastLoadedFile{"En Son Yüklenen Dosya", "The last Loaded File"};
// Tells the user to let the scan finish, while sStopScanFirst tells them to stop it. They are not
// interchangeable where stopping would lose the rest of the list.
inline constexpr TextPair sWaitForScan{"İşlemi Tarama Bitince Yapınız", "Wait for ZET Scan Complete"};
inline constexpr TextPair sParameterInputTitle{"Parametere", "Parameter"};
inline constexpr TextPair sEnterParameter1{"Parametre 1 in Değerini Giriniz", "Enter Parameter 1 Value"};
// Only parameters 1 and 4 have a prompt for a typed value in this group. The choices for
// parameters 2 and 3 are with the parameter pages: sKeyboardInUse and the pairs after it, and
// sFilterModes.
inline constexpr TextPair sEnterParameter4{"Parametre 4 in Değerini Giriniz", "Enter Parameter 4 Value"};
// Turkish in both languages.
inline constexpr TextPair sBadParameterValue{"Hatalı Paramere Değeri", "Hatalı Paramere Değeri"};
// The generation is typed as its version without the point: 5.0 becomes 50 and 2.1 becomes 21. The
// numbers are spelled out in both columns, so a new generation has to be added to each.
inline constexpr TextPair sEnterGeneration{"ZET 5.0 için 50 ZET 2.1 için 21 Giriniz", "Enter 50 for ZET 5.0, 21 for ZET 2.1"};
inline constexpr TextPair sBiosLoaded{"Bios Yüklemesi Tamamlandı", "Bios File Loaded"};
inline constexpr TextPair sLoadingItFile{"IT Dosyası Yükleniyor", "Loading IT File"};
inline constexpr TextPair sClearingFlashSectors{"Flash Sektörleri Siliniyor", "Clearing Flash Sectors"};
inline constexpr TextPair sZetVersionInvalid{"ZET versiyon Hatası", "The ZET version is Invalid"};
inline constexpr TextPair sQcFileLoading{"KK Hata Kodu Yükleniyor", "QC Error File Loading"};
// Follows the language, unlike sQcFileLoadedNotice below, which has the same Turkish words in both
// columns.
inline constexpr TextPair sQcFileLoaded{"KK Hata Kodu Yüklemesi Tamamlandı", "QC Error File Loaded"};
// The notice after a QC load, Turkish in both languages, with its title.
inline constexpr TextPair sQcFileLoadedNotice{"KK Hata Kodu Yüklemesi Tamamlandı", "KK Hata Kodu Yüklemesi Tamamlandı"};
// sInformation, the title of the standalone dialogs, holds the same word as a pair of its own.
inline constexpr TextPair sInfoTitle{"Bilgi", "Bilgi"};
// This system's own: why a file is refused before anything is sent, and what a load that failed
// leaves in the operation label.
inline constexpr TextPair sFileEmpty{"Dosya Boş", "The file is empty"};
// About the terminal, not about reading: a file can be within the reader's byte limit and still be
// more than the chosen ZET takes. A file over the reader's limit gets sFileTooLarge.
inline constexpr TextPair sFileLargerThanImage{"Dosya, seçilen ZET için fazla büyük", "The file is larger than the chosen ZET takes"};
inline constexpr TextPair sFileNotText{"Dosya bir metin dosyası değil", "The file is not a text file"};
// Third of three neighbouring cases: sFileEmpty is a file without content, sFileNotText one that
// is not text, and this one a file that has content but no text in it.
inline constexpr TextPair sFileNoText{"Dosyada hiç metin yok", "The file holds no text"};
inline constexpr TextPair sLoadFailed{"Yükleme Başarısız", "Load failed"};

// Network test
inline constexpr TextPair sNetTestCaption{"ZET Ağ Test", "Test ZET Network"};
inline constexpr TextPair sReset{"Sıfırla", "Reset"};
inline constexpr TextPair sColumnAddress{"Adres", "Address"};
// sPacketsAnswered and sPacketsLost on the full test page repeat the words of this pair and the
// next, so an edit has to be made twice to keep the two pages alike.
inline constexpr TextPair sColumnReceived{"Alınan Paket Sayısı", "Received Packets Number"};
inline constexpr TextPair sColumnDamaged{"Hatalı Paket Sayısı", "Damaged Packets Number"};
inline constexpr TextPair sErrorPercentage{"Hata Yüzdesi", "Error Percentage"};
// Entry i titles counter i + 1, in the order of sCounters. These are the short forms, "Cntr1" with
// 5 characters against "Counter 1" with 9.
inline constexpr TextPair sColumnCounters[5] = {
    {"Sayaç1", "Cntr1"}, {"Sayaç2", "Cntr2"}, {"Sayaç3", "Cntr3"}, {"Sayaç4", "Cntr4"}, {"Sayaç5", "Cntr5"}};
// The time title starts at character 11 in both languages, which leaves room for a date of ten
// characters and a blank. A row with a longer date would no longer line up.
inline constexpr TextPair sRecordDateTimeHeader{"Tarih      Saat     ", "Date       Time    "};
inline constexpr TextPair sRecordCaption{"ZET Test Sonuçlarını Kaydet", "ZET Test Sonuçlarını Kaydet"};
// This system's own: the recording dialog's fields and the toolbar's way to end a recording.
inline constexpr TextPair sRecordPeriod{"Kayıt Aralığı (sn)", "Period (s)"};
inline constexpr TextPair sRecordFile{"Dosya", "File"};
inline constexpr TextPair sStopRecording{"Kaydı Durdur", "Stop Recording"};
// For a record file that stops taking data. A file that could not be made in the first place is
// sFileCannotCreate, and the user has to look for a different cause.
inline constexpr TextPair sRecordWriteFailed{"Kayıt dosyasına yazılamadı", "The record file can not be written"};

// BIOS loader
inline constexpr TextPair sZetVersion{"ZET Versiyon", "ZET Version"};
inline constexpr TextPair sZetHardwareVersion{"ZET Donanım Vesiyon", "ZET Hardware Version"};
inline constexpr TextPair sSetupModeInfo{"Bu bilgi ZET setup Modunda ise gereklidir",
                                         "This information can be need only if ZET in setup condition"};
inline constexpr TextPair sAutoRetry{"Hata Oluştuğunda Otomatik Yeniden Dene", "Automatic retry damaged packets"};
// Two filters in four fields: description, pattern, description, pattern. The "(*.zet)" in the
// first field is only shown, and the second field does the filtering, so another extension has to
// go into both, in both languages.
inline constexpr TextPair sBiosFileFilter{"ZET Bios Dosyası (*.zet)|*.zet|Tüm Dosyalar|*.*",
                                          "ZET Bios File (*.zet)|*.zet|All Files|*.*"};
// This system's own: the chosen file as the page shows it, and "terminal i of n".
inline constexpr TextPair sFileBytes{"bayt", "bytes"};
// Has no spaces of its own, unlike fragments such as sFullTestStep, so whoever joins the two
// numbers to it decides on the spacing.
inline constexpr TextPair sTerminalOf{"/", "/"};
inline constexpr TextPair sCancelLoadFirst{"Önce Yüklemeyi İptal Ediniz", "First cancel the load"};

// Simple monitor
inline constexpr TextPair sSerialDataSent{"ZET Seri Portundan Veri Gönderildi", "The data send from serial port"};
inline constexpr TextPair sSimpleMonitorCaption{"ZET Basit Ekran", "ZET Simple Monitor"};
inline constexpr TextPair sDigitalInputs{"Dijital Girişler", "Digital Inputs"};
inline constexpr TextPair sDigitalInput{"Dijital Giriş", "Digital Input"};
inline constexpr TextPair sEncoder{"Encoder", "Encoder"};
inline constexpr TextPair sDigitalOutputs{"Dijital Çıkışlar", "Digital Outputs"};
inline constexpr TextPair sDigitalOutput1{"Dijital Çıkış 1", "Digital Output 1"};
inline constexpr TextPair sDigitalOutput2{"Dijital Çıkış 2", "Digital Output 2"};
// The English follows the Turkish words, where closed means off and open means on. sOutputOn is
// therefore "Open" for an output that is switched on, which is not the language of relay contacts.
inline constexpr TextPair sOutputOff{"Kapalı", "Close"};
inline constexpr TextPair sOutputOn{"Açık", "Open"};
inline constexpr TextPair sWriteScreenMessage{"Ekrana Mesaj Yaz", "Write message to ZET screen"};
inline constexpr TextPair sRowNumber{"Satır No", "Row No"};
inline constexpr TextPair sWrite{"Yaz", "Write"};
inline constexpr TextPair sReadKeyGroup{"ZET'den Tuş Okuma", "Read Key from ZET"};
inline constexpr TextPair sReadKey{"Tuş Oku", "Read Key"};
inline constexpr TextPair sKey{"Tuş", "Key"};
inline constexpr TextPair sInputGroup{"ZET'den Giriş Alma", "Get input as string from ZET"};
inline constexpr TextPair sPasswordEntry{"Şifre", "Password"};
inline constexpr TextPair sNumericEntry{"Sayısal", "Numeric"};
inline constexpr TextPair sAlphanumericEntry{"Karakter", "Alfa Numeric"};
inline constexpr TextPair sValue{"Değer", "Value"};
inline constexpr TextPair sClockGroup{"ZET Saat Tarih bilgisi", "ZET realtime clock value"};
inline constexpr TextPair sSetClock{"ZET Saat ve Tarih Güncelle", "Set ZET Realtime Clock"};
inline constexpr TextPair sPortDataGroup{"ZET Portlarındandan Gelen Veri", "The data comes from ZET ports"};
inline constexpr TextPair sShowCodes{"ASCII Kod", "ASCII Code"};
// Same Turkish word as sAlphanumericEntry but another English one, so the two cannot be merged.
// With sShowCodes it forms a choice of how received data is shown: a byte of 65 as its code or as
// the letter A.
inline constexpr TextPair sShowCharacters{"Karakter", "Character"};
inline constexpr TextPair sRunModeGroup{"ZET Çalışma Modu", "ZET Run Mode"};
// The & is part of the text. A toolkit that reads it as a mnemonic mark makes R the shortcut here
// and O the one of sTesora, so the two do not clash. Code that compares or logs the caption has to
// reckon with it.
inline constexpr TextPair sQuantor{"Quanto&r", "Quanto&r"};
inline constexpr TextPair sTesora{"Tes&ora", "Tes&ora"};
inline constexpr TextPair sLeaveParameterScreen{"Parametre Ekranından Çık", "Exit From Parameter Screen"};
inline constexpr TextPair sScrollingGroup{"Ekrana Kayan Yazı Yaz", "Write scrolling message to ZET Screen"};
inline constexpr TextPair sScrollingStartText{"VELKA RODAZEZEZ A.S.", "VELKA RODAZEZEZ A.S."};
inline constexpr TextPair sSpeed{"Hiz", "Speed"};
inline constexpr TextPair sStart{"Başlat", "Start"};
inline constexpr TextPair sStopScrolling{"Durdur", "Stop"};
inline constexpr TextPair sSendDataGroup{"RS232'den Veri Gönder", "Send data from ZET Serial port"};
inline constexpr TextPair sPortNo{"PortNo :", "PortNo :"};
inline constexpr TextPair sData{"Veri", "Data"};
// Each value is one byte written in decimal after a #, which is why the range stops at 255.
inline constexpr TextPair sDataFormatHelp1{"Veri giriş formatı  #ondalık sayı  şeklindedir.", "Data format  #Value, value can be 0 to 255"};
inline constexpr TextPair sDataFormatHelp2{"Örnek: Seri Portdan ABC göndermek için", "Example: To send ABC from ZET serial port"};
// Ends the sentence that sDataFormatHelp2 begins, so the two are shown in this order and in the
// same language. 65, 66 and 67 are the decimal ASCII codes of A, B and C.
inline constexpr TextPair sDataFormatHelp3{"#65#66#67     girilmelidir.", "#65#66#67  must be entered"};
inline constexpr TextPair sSendData{"Veri Gönder", "Send Data"};
inline constexpr TextPair sSendFile{"Dosya Gönder", "Send File"};
inline constexpr TextPair sLabelPpla{"ARGOX PPLA Etiket", "ARGOX PPLA Label"};
inline constexpr TextPair sLabelPplb{"ARGOX PPLB Etiket", "ARGOX PPLB Label"};
inline constexpr TextPair sLabelZpl{"ZEBRA Etiket  ZPL", "ZEBRA Etiket  ZPL"};
inline constexpr TextPair sLabelEpl{"ZEBRA Etiket EPL", "ZEBRA Etiket EPL"};

// Memory tests
inline constexpr TextPair sFlashTestCaption{"Flash / EEPROM Test", "Flash / EEPROM Test"};
inline constexpr TextPair sFullFlashTestCaption{"Flash Full Test", "Flash Full Test"};
inline constexpr TextPair sNvramTestCaption{"NVRAM Test", "NVRAM Test"};
inline constexpr TextPair sFramTestCaption{"FRAM Test", "FRAM Test"};
inline constexpr TextPair sFlashTestGroup{"Flash / EEprom Test", "Flash / EEprom Test"};
inline constexpr TextPair sFlashTestNote{"Flash belleğe bilgi yazılarak test edilmesidir.",
                                         "It writes and reads the Flash or EEPROM for test"};
// This test erases the whole flash, not a part of it, so what the terminal held is gone unless it
// was saved first; see sKeepFlashContents.
inline constexpr TextPair sFullFlashTestNote{"Flash belleğindeki bütün alanların silinip yeniden yazılmasıyla test edilir.",
                                             "It writes and reads entire of the Flash for test"};
inline constexpr TextPair sNvramTestNote{"NVRAM alanına bilgi yazılır ve yazılan bilgi okunarak test edilir",
                                         "It writes and reads the NVRAM for test."};
inline constexpr TextPair sFramTestNote{"FRAM alanına bilgi yazılır ve yazılan bilgi okunarak test edilir",
                                        "It writes and reads the FRAM for test."};
// The progress texts below stand in the order such a run needs: back up, erase, load the test
// values, read them back, load the old values. The backup has to come before the erase, which
// destroys what it would save.
inline constexpr TextPair sKeepFlashContents{"Flash Değerlerini Sakla", "Keep the Flash Contents"};
inline constexpr TextPair sBackupFile{"Yedek Dosyası", "Backup File"};
inline constexpr TextPair sFlashBackingUp{"Flash Alanın Yedeği Alınıyor", "Backing up the Flash"};
inline constexpr TextPair sFlashErasing{"Flash Alanı Siliniyor", "Erasing the Flash"};
inline constexpr TextPair sFlashLoadingTestValues{"Flash'a Test Değerleri Yükleniyor.", "Loading test values into the Flash."};
inline constexpr TextPair sFlashReadingTestValues{"Test Değerleri Okunuyor", "Reading the test values"};
inline constexpr TextPair sFlashLoadingOldValues{"Flash'a Eski Değerleri Yükleniyor.", "Loading the old values into the Flash."};
// The reading worked but the values differ from what was written. Where the reading itself failed,
// sFlashReadError, sNvramReadError or sFramReadError names the memory.
inline constexpr TextPair sDataMismatch{"Veri Tutarsızlığı Bulundu", "Data Mismatch Found"};
inline constexpr TextPair sFlashReadError{"Flash Okuma Hatası", "Flash Read Error"};
inline constexpr TextPair sNvramReadError{"NVRAM Okuma Hatası", "NVRAM Read Error"};
inline constexpr TextPair sFramReadError{"FRAM Okuma Hatası", "FRAM Read Error"};
inline constexpr TextPair sDeleteItfFirst{"ZET'de ITF yüklü ise önce ITF'yi silin", "ZET'de ITF yüklü ise önce ITF'yi silin"};
inline constexpr TextPair sPowerCycleZet{"ZET Cihazını Kapatıp 30 sn sonra açarak devam edin!",
                                         "Switch the ZET off, switch it on again after 30 s and continue!"};
// Where the run's result report went; the file's path follows.
inline constexpr TextPair sReportSavedTo{"Test Raporu: ", "Test Report: "};

// IT loading and resets
inline constexpr TextPair sItResetting{"IT Sıfırlanıyor", "IT is Resetting"};
inline constexpr TextPair sItResetOk{"IT Sıfırlandı", "IT Reset Ok"};
inline constexpr TextPair sFifoResetOk{"FIFO Sıfırlandı", "FIFO Reset Ok"};
inline constexpr TextPair sSelectItFile{"IT dosyasının seçiniz", "Select IT file"};
inline constexpr TextPair sItLoadCaption{"IT Yükle", "Load IT"};
inline constexpr TextPair sItFile{"IT Dosya", "Interpreter Table File"};
inline constexpr TextPair sItFirstValues{"IT  Değişkenlerinin  İlk Değerleri", "The First Values of IT Variables"};
// The ending -me is the Turkish negative: "Yükleme" means do not load and "Yükle" means load.
// Those two letters are the whole difference between this choice and its opposite,
// sLoadFirstValues, so take care when editing.
inline constexpr TextPair sNoFirstValues{"İlk Değerleri Yükleme", "Don not set initial values"};
inline constexpr TextPair sLoadFirstValues{"İlk Değerleri Yükle", "Set initial values"};
// A single filter: unlike sBiosFileFilter it has no entry for all files, so the dialog offers only
// *.itf. The capitals in the English description are for display; the pattern after the | is the
// same in both languages.
inline constexpr TextPair sItFileFilter{"Interpreter Table Dosyası(*.itf)|*.itf", "Interpreter Table File(*.ITF)|*.itf"};
inline constexpr TextPair sItResetCaption{"IT Reset", "IT Reset"};
// The page title and the action have the same English, "IT Reset", but different Turkish: the
// title keeps "Reset" and the action says "Sıfırla". Using the wrong one shows up only in Turkish.
inline constexpr TextPair sItResetAction{"IT Sıfırla", "IT Reset"};
inline constexpr TextPair sFifoResetCaption{"FIFO Reset", "FIFO Reset"};
inline constexpr TextPair sFifoResetAction{"Fifo Sıfırla", "Fifo Reset"};
inline constexpr TextPair sItfInitialValueCaption{"ITF İlkdeğer Yükle", "ITF Load Initial Values"};
inline constexpr TextPair sItfInitialValueAction{"ITF İlkdeğer Yükle", "ITF Initiali Value"};
// This system's own: closing refused while a page works.
inline constexpr TextPair sWaitForOperationEnd{"İşlem Bitmeden Sayfa Kapatılamaz", "The page cannot close before the operation ends"};

// Flash and EEPROM transfer
inline constexpr TextPair sFlashWriteCaption{"Flasha Dosya Yaz", "Write File to the Flash"};
inline constexpr TextPair sFlashReadCaption{"Flashdan Oku", "Read From Flash"};
inline constexpr TextPair sWriteFileToMemory{"Flash/EEproma Dosya Yaz", "Write to Flash/EEPROM from File"};
inline constexpr TextPair sReadFlashBox{"Flash oku", "Read from Flash"};
inline constexpr TextPair sFlashStartAddress{"Flash başlangıç adresi", "Flash Start Address"};
// Together with the start address this makes a range whose last byte is start + length - 1. For
// the flash of sFlash50Note, start 524160 and length 128 end at 524287, the last address there is.
inline constexpr TextPair sLengthInBytes{"Okunacak Uzunluk (Byte)", "Length in Byte"};
inline constexpr TextPair sCreateFile{"Dosya Oluştur", "Create File"};
inline constexpr TextPair sEeprom21Note{"ZET 2.1: 8K  EEPROM dır", "ZET 2.1 has 8K  EEPROM"};
// 512 x 1024 is 524288 bytes, and divided by 128 that gives the 4096 sectors of sSectorHelp. If
// one of these numbers changes, the help lines of the sector page change with it.
inline constexpr TextPair sFlash50Note{
    "KEYZET 5.0 : 512K ( 524288 Byte ) FLASH hafıza, 128 byte lık sektörler halindedir.",
    "KEYZET 5.0 : 512K ( 524288 Byte ) FLASH Memory, divided in to 128 byte sector."};
// The open dialog's filter is Turkish in both languages.
inline constexpr TextPair sFlashSourceFilter{
    "Hata Dosyası (*.msj)|*.msj|Printer Dosyası (*.prn)|*.prn|Metin Belgeleri(*.txt)|*.txt|Tüm Belgeler(*.*)|*.*",
    "Hata Dosyası (*.msj)|*.msj|Printer Dosyası (*.prn)|*.prn|Metin Belgeleri(*.txt)|*.txt|Tüm Belgeler(*.*)|*.*"};
inline constexpr TextPair sSelectFlashSourceFile{"Flash Belleğe Yüklenecek Dosyayı Seçiniz",
                                                 "Select the file name which will write to Flash"};
// The direction is the reverse of sSelectFlashSourceFile: this file is written with what the flash
// holds, while that one is read and sent to the flash.
inline constexpr TextPair sSelectFlashDumpFile{"Flash bellekden okunan okunan bilgilerin yazılacağı dosyayı seçiniz",
                                               "Select the file name which will load from flash"};
// A write refused by the flash (status 3): the first line, then the hint to erase on the next one.
inline constexpr TextPair sFlashWriteError{"Flash yazma hatası.", "Flash write error."};
// Programming flash changes its bits in one direction only, and an erase sets them back, so an
// area that holds data has to be erased before it is written again. The quoted Turkish words are
// the caption of sClearSector.
inline constexpr TextPair sEraseSectorFirst{"Yazılacak alanın önce \"Sector Sil\" ile silinmesi gerekir",
                                            "The Area that will be written must be cleared with \"Sector Clear\""};
// Followed by the address of the block that failed, in both languages.
inline constexpr TextPair sFailedAddress{" Address=", " Address="};
inline constexpr TextPair sFlashWriteDone{"ZET Flash Yüklemesi Tamamlandı", "ZET Write to Flash Completed"};
// The first line of a flash dump file.
inline constexpr TextPair sFlashDumpHeader{" Adres    Veri ", "Address   Data "};
// This system's own: a dump file that stopped taking lines (a full disk, a pulled stick).
inline constexpr TextPair sFileWriteFailed{"Dosyaya yazılamadı", "The file can not be written"};

// Test card steps of the full test
inline constexpr TextPair sCardSendFailed{"Seri Porta Gönderme Hatası", "Error in Sending to Serial Port"};
inline constexpr TextPair sCommunicationError{"Haberleşme Hatası", "Communication Error"};
inline constexpr TextPair sCardNoAnswer{"RS232 den  Veri Alınamadı", "Can not Get Data from Serial Port"};
// With RX and TX shorted, what is sent comes straight back. Receiving the very bytes that were
// sent therefore points to the wiring and is no answer from the other side.
inline constexpr TextPair sCardEchoed{"RX-TX Pinleri Kısa Devre", "The RX-TX Pins Short Cut"};
// Data did arrive, but not the expected data. Nothing at all is sCardNoAnswer; the PS/2 pairs
// below make the same distinction between wrong and missing.
inline constexpr TextPair sCardWrongAnswer{"RS232 den Hatalı Veri Alındı", "Error in Reading the Serial Port"};
inline constexpr TextPair sPs2WrongText{"PS/2den Hatalı Veri Alındı", "Error in reading PS/2 port"};
inline constexpr TextPair sPs2NoText{"PS/2den Veri Alınamadı", "Can not get Data from PS/2 Port"};
// The outputs could not be switched. sWrongOutput is the other case, where an output is not as it
// should be.
inline constexpr TextPair sOutputsNotSet{"DO Set Edilemedi", "DO can not Set"};
inline constexpr TextPair sWrongOutput{"Hatalı DO Çıkışı", "Error in DO"};
// Followed by the number of the input step, in both languages.
inline constexpr TextPair sWrongInput{"Hatalı DI Girişi DI", "Error in Digital Input DI"};
// A counter that did not count the card's pulses, in counter order.
inline constexpr TextPair sCounterMiscounts[5] = {
    {"Sayaç 1 Yanlış Sayıyor", "Error in Counter 1 value"}, {"Sayaç 2 Yanlış Sayıyor", "Error in Counter 2 value"},
    {"Sayaç 3 Yanlış Sayıyor", "Error in Counter 3 value"}, {"Sayaç 4 Yanlış Sayıyor", "Error in Counter 4 value"},
    {"Sayaç 5 Yanlış Sayıyor", "Error in Counter 5 value"}};

// Parameter pages
inline constexpr TextPair sInvalidInput{"Hatalı Giriş", "Invalid Value"};
inline constexpr TextPair sSetZetParameters{"ZET Parametrelerini Ayarla", "Set ZET Parameters"};
inline constexpr TextPair sSetParameters{"Parametre Ayarla", "Set Parameters"};
inline constexpr TextPair sParameterValues{"Parametre Değerleri", "Parameter Values"};
// Entry i names parameter i + 1: parameter 3 is entry 2. sParameterMeanings below has the same
// order, so one index serves both, and entry 2 there is the digital filter.
inline constexpr TextPair sParameterNames[4] = {
    {"Parametre 1", "Parameter 1"}, {"Parametre 2", "Parameter 2"}, {"Parametre 3", "Parameter 3"}, {"Parametre 4", "Parameter 4"}};
inline constexpr TextPair sParameterMeanings[4] = {
    {"Encoder Katsayısı", "Encoder Coefficient"},
    {"ZET İkinci Port Ayarları", "ZET Second Port Settings"},
    {"Dijital Filitre", "Digital Filters"},
    {"Sayaçların Çalışma Modu'nu Belirler", "Counter Running Modes"}};
// An empty field is a choice of its own, keeping the old value, and must not be taken for 0.
inline constexpr TextPair sKeepEmptyFields{"ZET Parametresinin eski değerini koruması için boş bırakınız.",
                                           "Enter Space to keep the old of parameter value"};
inline constexpr TextPair sFilterCounters{"Dijital Filtre Uyğulanacak Sayaçlar", "Apply Digital Filter on These Counters"};
inline constexpr TextPair sFilterTimeMs{"Dijital Filtreleme süresi (ms)", "Digital Filter Time in mili seconds"};
inline constexpr TextPair sFilterTime{"Filitre Süresi", "Filter Time"};
// 25, 50 and 75 ms fit the rule; 10 is too small and 30 is not a multiple of 25.
inline constexpr TextPair sFilterTimeHint{"Dijital filitere değeri en az 25ms veya katları olarak girilmelidir.",
                                          "Digital filter value is minimum 25msec or times of it"};
// The three filter modes of parameter 3, in button order.
inline constexpr TextPair sFilterModes[3] = {{"Sabit Süreli Filitre", "Constant Time Filter"},
                                             {"Parazit Süresince Filitre", "Filter Since Parasite"},
                                             {"Düşük Seviye Filtresi", "Low Level Filter"}};
// Parameter 2's choices and help, fixed in the dialog's layout in Turkish.
inline constexpr TextPair sKeyboardInUse{"Harici Klavye Kullan", "Harici Klavye Kullan"};
inline constexpr TextPair sNoKeyboard{"Harici Klavye Yok", "Harici Klavye Yok"};
inline constexpr TextPair sCookedMode{"RS232 Cooked Mode", "RS232 Cooked Mode"};
inline constexpr TextPair sRawMode{"RS232 Raw Mode", "RS232 Raw Mode"};
inline constexpr TextPair sWaitForEnter{"Giriş Tuşu Bekle", "Giriş Tuşu Bekle"};
inline constexpr TextPair sSendAtOnce{"Hemen Gönder", "Hemen Gönder"};
inline constexpr TextPair sSendWithRead{"zetRead ile Gönder", "zetRead ile Gönder"};
inline constexpr TextPair sSendWithInput{"ZetInput ile Gönder", "ZetInput ile Gönder"};
// Turkish in both columns. It says that the second port is for devices such as scales and barcode
// printers and that its default speed is 9600 bps.
inline constexpr TextPair sPort2Help{
    "İkinci port terazi, barkod yazıcı gibi cihazlarla haberleşmek içindir. Varsayılan hızı 9600 bps'dir.",
    "İkinci port terazi, barkod yazıcı gibi cihazlarla haberleşmek içindir. Varsayılan hızı 9600 bps'dir."};
// Says that in cooked mode the ZET collects what it receives until CR LF comes, 28 bytes at most.
// The number stands in both columns, so change both.
inline constexpr TextPair sCookedHelp{
    "Cooked Mode: ZET alınan veriyi CR LF gelene kadar toplar, en fazla 28 byte.",
    "Cooked Mode: ZET alınan veriyi CR LF gelene kadar toplar, en fazla 28 byte."};
// Says that in raw mode the ZET keeps what it receives in a buffer of 48 bytes and sends it when
// the PC asks. The difference from cooked mode is what ends a piece of data: there a line end,
// here the PC's request.
inline constexpr TextPair sRawHelp{
    "Raw Mode: ZET alınan veriyi 48 byte'lık tamponda tutar, PC istediğinde gönderir.",
    "Raw Mode: ZET alınan veriyi 48 byte'lık tamponda tutar, PC istediğinde gönderir."};
// Says that data sent by way of ZetInput appears on the ZET's screen as if it had been typed on
// the keys.
inline constexpr TextPair sInputHelp{
    "ZetInput ile gönderilen veri ZET ekranında tuşlardan girilmiş gibi görünür.",
    "ZetInput ile gönderilen veri ZET ekranında tuşlardan girilmiş gibi görünür."};
// Parameter 3 could not be read: the dialog's value label.
inline constexpr TextPair sParameterUnknown{"Hata", "Hata"};
// The standalone dialogs' notices and close questions read Turkish in both languages.
inline constexpr TextPair sInformation{"Bilgi", "Bilgi"};
inline constexpr TextPair sAttention{"Dikkat", "Dikkat"};
// English of our own: the parameter dialogs' titles.
inline constexpr TextPair sParameter2Title{"Parametre 2 ", "Parameter 2 "};
// The three titles end in a space in both languages. Text joined to them needs no separator of its
// own, and trimming them would run the two together.
inline constexpr TextPair sParameter3Title{"Parametre 3 ", "Parameter 3 "};
inline constexpr TextPair sParameter4Title{"Parametre 4 ", "Parameter 4 "};
inline constexpr TextPair sParameter2Saved{"Parametre2  ZET ye Kayıt Edildi.", "Parameter2 saved to the ZET."};  // English of our own
// A statement, then a question on the next line after the "\r". The question is about leaving, not
// about saving, so a yes gives the value up. Parameter 3 has the same pair of sentences below;
// parameter 4 has none here.
inline constexpr TextPair sParameter2NotSaved{"Parametre2 Değeri ZETye Kayıt Edilmedi.\rÇıkmak İstediğinizden Emin misiniz?",
                                           "Parameter2 value was not saved to the ZET.\rAre you sure you want to leave?"};  // English of our own
inline constexpr TextPair sParameter3NotSaved{"Parametre3 Değeri ZETye Kayıt Edilmedi.\rÇıkmak İstediğinizden Emin misiniz?",
                                           "Parameter3 value was not saved to the ZET.\rAre you sure you want to leave?"};  // English of our own
// The counter running modes 0..17 of parameter 4.
inline constexpr TextPair sCounterModes[18] = {
    {"Eğer Parametre1 sıfır ise 5 adet sayaç düşen kenar aktif olarak çalışır. Parametre1 sıfırdan farklı ise Encoder katsayısını belirler.\r\nDIN1,DIN2 Encoder girişidir. Sayaç1 Encoder değeri,Sayaç3,Sayaç4 ve Sayaç5 geçerlidir.",
     "If Parameter1 is equal to zero 5 counters is working as negative edge. If Parameter1 is not equal to zero then it defines the Encoder coeficient\r\nDIN1 and DIN2 encoder inputs. Encoder value can be read from Counter1.Another counters 3,4 and 5"},
    {"DIN2'ye sinyal geldikten sonra DIN1'e sinyal gelirse Sayaç1 arttırılır.\r\nAynı girişe ardışık gelen sinyaller iptal edilir. DIN2,DIN3,DIN4 için Parametre1 period süresini belirler.",
     "The Conter1 counts when DIN1 and DIN2 change. The signal ignored when only one input change"},
    {"DIN5,DIN4,DIN3,DIN2 giriş değeri BCD olarak Sayaç2 de değerlendirilir. DIN1 değeri Sayaç 1 olarak çalışır",
     "DIN5,DIN4,DIN3,DIN2 inputs value is in Counter2 as BCD. DIN1 input in Counter1 as ordinary up counter"},
    {"DIN4,DIN3,DIN2,DIN1'in BCD değeri DIN5 e sinyal geldiğinde değerlendirilir.",
     "DIN4,DIN3,DIN2,DIN1 BCD value can be read negative edge on DIN5"},
    {"DIN1'e pals geldiğinde eğer  DIN2 LOW ise Sayaç1 bir arttırılır. HIGH ise Sayaç1 bir azaltılır.",
     "Negative edge on DIN1 if  DIN2 is LOW then increment Counter1. If DIN2 is HIGH then decrement Counter1."},
    {"Sayaç1,Sayaç2,Sayaç3,Sayaç4 Yükselen kenar aktif olarak çalışır.",
     "Counter1,Counter2,Counter3,Counter4 Positive edge active counters."},
    {"DIN1,DIN2 encoder girişi. Parametre1 Encoder katsayısını belirler. 256  katı olmalıdır",
     "DIN1,DIN2 encoder inputs. Parameter1 defines the Encoder coefficient. Parameter 1 is 256 times of the value."},
    {"DIN1 tek encoder girişi. Parametre1 Encoder katsayısını belirler. 256  katı olmalıdır",
     "DIN1 encoder inputs(single). Parameter1 defines the Encoder coefficient. Parameter 1 is 256 times of the value."},
    {"Parametre1 period süresini(ms) belirler. Sayaç1,Sayaç2,Sayaç3,Sayaç4 de Period süresinden büyük genlikdeki sinyal kabul edilir.",
     "Parameter1 defines period in milliseconds. Counter1,Counter2,Counter3 and Counter4 increment if the signal period is greater than Parameter1 value."},
    {"DIN1,DIN2 encoder girişi. Parametre1 Encoder katsayısını belirler. 64  katı olmalıdır",
     "DIN1,DIN2 encoder inputs. Parameter1 defines the Encoder coefficient. Parameter 1 is 64 times of the value."},
    {"DIN1,DIN2 encoder girişi. Encoder İleri/Geri sayma özelliği. Katsayı 256",
     "DIN1,DIN2 Encoder digital input. Encoder UP/DOWN counter. coeficient=256"},
    {"Sayaç1 DIN1'e bağlı çalışır. Diğer Sayaçlar Dijital girişlerden bağımsızdır.",
     "Only Cntr1 works as counter the others do not affect from digital inputs."},
    {"Muf Makinesi için eklendi. DIN1,DIN2 encoder girişi, DIN3 kesme sinyali, DIN3'e sinyal gelgiğinde Sayaç5 iki kesme arasında ki sayaç1 farkı.",
     "DIN1,DIN2 encoder DIN3 cut signal. The difference in the Counter5 when the cut signal reaches."},
    {"DIN1'ye sinyal geldiğinde DIN2'ON ise Sayaç2 arttırılır. DIN2'OFF ise Sayaç3 arttırılır.\r\n.",
     " when DIN 1 changes OFF->ON, if the DIN2 ON Counter2 increments,if the DIN2 OFF Counter3."},
    {"DIN1'ye sinyal geldikten sonra DIN2'e sinyal gelirse Sayaç2 arttırılır.\r\nAynı girişe ardışık gelen sinyaller iptal edilir. DIN1,DIN2,DIN3,DIN4 için Parametre1 period süresini belirler.",
     "The Conter2 counts when DIN1 and DIN2 change. The signal ignored when only one input change "},
    {"DIN2'ye sinyal geldikten sonra DIN1'e sinyal gelirse Sayaç1 arttırılır.\r\nAynı girişe ardışık gelen sinyaller iptal edilir. DIN1,DIN2,DIN3,DIN4 için Parametre1 period süresini belirler.",
     "The Conter1 counts when DIN1 and DIN2 change. The signal ignored when only one input change "},
    {"DIN1,DIN2 encoder girişi. Encoder İleri/Geri sayma özelliği. Katsayı 64",
     "DIN1,DIN2 Encoder digital input. Encoder UP/DOWN counter. coeficient=64"},
    {"DIN1,DIN2 encoder girişi. Encoder İleri/Geri sayma özelliği. Katsayı 16",
     "DIN1,DIN2 Encoder digital input. Encoder UP/DOWN counter. coeficient=16"},
};

// Sector erase and terminal password
inline constexpr TextPair sDeleteSectorsCaption{"Sector Sil", "Delete Sectors"};
// One of four pairs for erasing sectors, beside sClearSector, sDeleteSectorsCaption and
// sSectorGroup. Their Turkish differs in spelling, and the English is "Clear Sector" except in the
// page caption.
inline constexpr TextPair sSektorSil{"Sektor Sil", "Clear Sector"};
inline constexpr TextPair sSectorGroup{"Sektör Sil", "Clear Sector"};
inline constexpr TextPair sSectorStart{"Başlangıç sektör numarası", "Start of sector no"};
// The end sector is itself erased: in the example of sSectorHelp, 5 to 7 clears 640 to 1023, and
// 1023 is 7 x 128 + 127, the last byte of sector 7. Start and end may thus be the same number for
// a single sector.
inline constexpr TextPair sSectorEnd{"Bitiş sektör numarası", "End of sector no"};
// By the help below, sectors run from 0 to 4095, and 0 holds the ZET password and is not cleared
// from this page. That leaves 1 to 4095 as usable numbers.
inline constexpr TextPair sInvalidSectorNo{"Hatalı sektör no girişi", "Invalid sector no"};
// Turkish in both languages.
inline constexpr TextPair sZetNotCompatible{"ZET Uyumlu Değil", "ZET Uyumlu Değil"};
inline constexpr TextPair sSectorsCleared{"Sektörler silindi", "Sectors are cleared"};
// This system's own: the help beside the sector numbers, a line each.
inline constexpr TextPair sSectorHelp[5] = {
    {"Flash 128 byte lık 4096 sektördür. Sektör n, n x 128 adresinden başlar:",
     "The flash has 4096 sectors of 128 bytes. Sector n starts at address n x 128:"},
    {"İlk sektör 0: 0 - 127 (ZET şifresi; burada silinemez)", "First sector 0: 0 - 127 (the ZET password; not cleared here)"},
    {"İkinci sektör 1: 128 - 255,  üçüncü sektör 2: 256 - 383", "Second sector 1: 128 - 255,  third sector 2: 256 - 383"},
    {"Son sektör 4095: 524160 - 524287", "Last sector 4095: 524160 - 524287"},
    {"Örnek: 5 - 7 arası, 640 - 1023 adreslerini siler.", "Example: 5 to 7 clears the addresses 640 - 1023."}};
inline constexpr TextPair sChangePasswordCaption{"ZET Şifresini Değiştir", "Change ZET Password"};
inline constexpr TextPair sChangeAllList{"Listedekileri Değiştir", "Change All List"};
inline constexpr TextPair sEnterNewPassword{"Yeni şifreyi giriniz", "Enter New Password"};
inline constexpr TextPair sPasswordHelp1{"ZETnin Hiz, Adres, Parametre 1 ve Parametre 2 değerlerini değiştirmek için  ",
                                         "This password used to change ZET Baud rate, Address,"};
// Ends the sentence begun in sPasswordHelp1. The languages divide it differently: the English list
// of values runs on into this line, while the Turkish list is complete in the first. Show both
// lines, in order and in one language.
inline constexpr TextPair sPasswordHelp2{"KeyZET Ayar ekranında istenilen şifredir.", "Parameter#1 and Parameter#2"};
inline constexpr TextPair sPasswordHelp3{"Sadece rakamlardar oluşur ve uzunluğu en fazla 8 hane olabilir.",
                                         "Only digits can be entered and maximum length can be 8"};
// This system's own: the password is typed twice, and both must be the same.
inline constexpr TextPair sEnterPasswordAgain{"Yeni şifreyi tekrar giriniz", "Enter New Password Again"};
// Both columns state that nothing was sent, so the two entries have to be compared before the
// first terminal is written to. Otherwise part of a list could already have the new password.
inline constexpr TextPair sPasswordsDiffer{"Girilen Şifreler Aynı Değil. Hiçbir ZETye Gönderilmedi.",
                                           "The passwords entered differ. Nothing was sent."};

// Full production test and keypad test
inline constexpr TextPair sFullTestCaption{"ZET 5.0  Full Test ", "ZET 5.0  Full Test "};
// Entry i is step i + 1: FRAM is entry 2 and is reported as step 3. A step put in the middle
// renumbers those after it, and the array size of 12 has to grow with it.
inline constexpr TextPair sFullTestSteps[12] = {
    {"KeyZET Bios Yükle", "KeyZET Load Bios"}, {"NVRAM", "NVRAM"}, {"FRAM", "FRAM"}, {"FLASH", "FLASH"},
    {"Set Şifre", "Set Password"}, {"Parametreleri Sıfırla", "Reset Parameters"}, {"Reset FIFO", "Reset FIFO"},
    {"RS232", "RS232"}, {"PS/2", "PS/2"}, {"DO", "DO"}, {"DI", "DI"}, {"Membran", "Membrane"}};
inline constexpr TextPair sTesting{"Test ediliyor...", "Testing..."};
inline constexpr TextPair sOpening{"Açılıyor", "Opening"};
// The NVRAM answered, but with the wrong data; sNvramReadError in the memory tests is for a read
// that failed.
inline constexpr TextPair sNvramDataError{"NVRAM Veri Hatası", "NVRAM Data Error"};
inline constexpr TextPair sFlashDataPinError{"Flash Data Pin Hatası", "Flash Data Pin Error"};
// A bad data line spoils the same bit wherever it is written, while a bad address line makes two
// addresses reach the same cell. The two faults need separate checks, hence two texts.
inline constexpr TextPair sFlashAddressPinError{"Flash Adres Pin Hatası", "Flash Address Pin Error"};
inline constexpr TextPair sFullTestFlashWriteError{"Flash Yazma Hatası", "Flash Write Error"};
// This pair and sResetting are English in both columns, the reverse of the pairs that keep Turkish
// in both.
inline constexpr TextPair sSetting{"Setting", "Setting"};
inline constexpr TextPair sResetting{"Resetting", "Resetting"};
// Stopped, where sProcessCancelled says cancelled. Both languages keep the two words apart.
inline constexpr TextPair sProcessStopped{"İşlem Durduruldu", "The Process stopped"};
// The Turkish form expects the name of the key in front of it ("ENTER Tuşuna Basınız"), while in
// English the name comes after the text. The place of the name therefore depends on the language.
inline constexpr TextPair sPressTheKey{"Tuşuna Basınız", "Press the Key"};
inline constexpr TextPair sKeyCodeError{"Hatalı Tuş Kodu", "Error in Key Code"};
inline constexpr TextPair sMembraneFinished{"Membran Testi Bitti", "Membrane Test Finished"};
inline constexpr TextPair sClockError{"RealTime Clock Hatası", "RealTime Clock Error"};
// Only *.zet is offered here. The loader page's sBiosFileFilter has a second entry for all files.
inline constexpr TextPair sFullTestBiosFilter{"ZET Bios File (*.zet)|*.zet", "ZET Bios File (*.zet)|*.zet"};
// The full test page's groups and packet figures.
inline constexpr TextPair sPacketsSent{"ZETye Gönderilen Paket Sayısı", "The Number of Packets sent to ZET"};
inline constexpr TextPair sPacketsAnswered{"Alınan Paket Sayısı", "Received Packets Number"};
// The name says lost but the user reads "Damaged Packets Number", the words of sColumnDamaged.
inline constexpr TextPair sPacketsLost{"Hatalı Paket Sayısı", "Damaged Packets Number"};
inline constexpr TextPair sCommunication{"Haberleşme Durumu", "Communication"};
inline constexpr TextPair sSteps{"Test Durumu", "Test Steps"};
// This system's own: where the report went, and how the run ended ("Test Durduruldu: Adım 3 FRAM").
inline constexpr TextPair sReportSaved{"Test raporu:", "Test report:"};
inline constexpr TextPair sFullTestPassed{"Test Geçti", "Test Passed"};
inline constexpr TextPair sFullTestFailedAt{"Test Başarısız: ", "Test Failed: "};
// A run that was stopped is reported apart from one that failed, so a stopped test does not count
// as a verdict on the terminal. Both headings end in ": " for the step that follows.
inline constexpr TextPair sFullTestStoppedAt{"Test Durduruldu: ", "Test Stopped: "};
// Brings the space before the number but none after it. "Test Stopped: " + "Step " + "3" still
// needs a blank before "FRAM", as the step names have none of their own.
inline constexpr TextPair sFullTestStep{"Adım ", "Step "};
// The clock is not among the twelve entries of sFullTestSteps, so it has no step number and is
// named by this text.
inline constexpr TextPair sFullTestClockCheck{"Saat Kontrolü", "Clock Check"};
// The keypad test page.
inline constexpr TextPair sKeypadTestCaption{"ZET Tuş Takımı Test", "Test Membrane"};
inline constexpr TextPair sKeypadHelp1{"ZET membranını test etmek için  ZET ekranında yazılan tuşlara basılması  istenir.",
                                       "Press the key from the ZET membrane which appear on the ZET screen."};
inline constexpr TextPair sKeypadHelp2{"Eğer arızalı veya çalışmayan tuş var ise test işlemi hata mesajı ile sonlandırılır.",
                                       "If  all the keys work properly, the test end with a message."};
inline constexpr TextPair sFromTheKeypad{"ZET Tuş Takımından", "From the ZET KeyPad"};
// The value goes directly after the equals sign, as in "Pressed Key=ENTER"; sKeyIs is built the
// same way.
inline constexpr TextPair sPressedKey{"Basılan Tuş=", "Pressed Key="};
inline constexpr TextPair sKeyIs{"Tuş=", "Key="};


// Remote access
inline constexpr TextPair sParameterScreen{"Parametre Ekranı", "Parameter Screen"};
// İPTAL, SİL and GİRİŞ have the dotted capital İ. Do not make them by upper-casing small letters
// at run time: outside a Turkish locale an i becomes a plain I.
inline constexpr TextPair sKeyEscape{"İPTAL", "ESC"};
inline constexpr TextPair sKeyDelete{"SİL", "DEL"};
inline constexpr TextPair sKeySpace{"BOŞLUK", "SPACE"};
inline constexpr TextPair sKeyEnter{"GİRİŞ", "ENTER"};

// Counter graphs
inline constexpr TextPair sGraphCaption{"Sayaç Grafiği", "Counter Graphics"};
inline constexpr TextPair sGraphPeriodGroup{"Period", "Period"};
// In milliseconds, while the network test's sRecordPeriod is in seconds. A value of 500 is half a
// second here and more than eight minutes there.
inline constexpr TextPair sGraphPeriodLabel{"Sayaç değerlerinin örnekleneceği zaman aralığı (ms)",
                                            "The time interval to get values from counters in (ms)"};
inline constexpr TextPair sGraphCountersGroup{"Grafiği oluşturulacak sayaçlar", "Select the counters to draw the graph"};
inline constexpr TextPair sGraphKindGroup{"Grafik Türü", "Kind of graphic"};
inline constexpr TextPair sGraphInstant{"Anlık değeri izle", "Instant value"};
// Draws the change from one sample to the next instead of the counter's value. Samples of 100, 130
// and 175 give 30 and 45, where sGraphInstant shows the three numbers themselves.
inline constexpr TextPair sGraphDifference{"Belirtilen prioddaki farkı izle", "The difference in the period"};
inline constexpr TextPair sGraphNoCounter{"En az bir adet sayaç değeri seçiniz", "At least one counter must be selected"};
// The count and the sampling period together set the time a graph covers: 200 samples taken every
// 500 ms span about 100 seconds.
inline constexpr TextPair sGraphSampleCount{"Örnekleme Sayısı", "Number of Sample"};
inline constexpr TextPair sGraphRefresh{"Yenile", "Refresh"};
inline constexpr TextPair sGraphShowValues{"Sayaç değerlerini göster", "Show counter values"};
// This pair and sGraphShowValues name the action, not the state, so a button that switches between
// them reads "Show" while the values are hidden.
inline constexpr TextPair sGraphHideValues{"Sayaç değerlerini gizle", "Hide counter values"};
inline constexpr TextPair sGraphHardwareVersion{"ZET Donanım Versiyon", "ZET Hardware Version"};
inline constexpr TextPair sGraphSoftwareVersion{"ZET Yazılım Versiyon", "ZET Software Version"};


// Fast counter recording
inline constexpr TextPair sFastRecordCaption{"Dijital Giriş Değerlerini Kaydet", "Save Digital Input Values To The File"};
inline constexpr TextPair sFastRecordFileGroup{"Dosya", "File"};
inline constexpr TextPair sFastRecordEnterFileName{"Sayaç Değerlerinin Kayıt Edileceği Dosya İsmi Giriniz",
                                               "Enter the file name to store the counter values"};
inline constexpr TextPair sFastRecordCreateFile{"Dosya Oluştur", "Create File"};
// The same text as sDiFileFilter of the DI graph. If the extension changes in one of them only,
// files saved here no longer appear in the other dialog until the user picks all files.
inline constexpr TextPair sFastRecordFilter{"Dijital Diriş Dosyası(*.dif)|*.dif|Tüm Dosyalar|*.*",
                                        "Digital Input File(*.dif)|*.dif|All Files|*.*"};
inline constexpr TextPair sFastRecordOperation{"İşlem", "Operation"};
inline constexpr TextPair sFastRecordCycleCount{"Çevrim Sayısı:", "Cycle Count:"};
inline constexpr TextPair sFastRecordElapsed{"Geçen Süre  :", "Geçen Süre  :"};
inline constexpr TextPair sFastRecordStart{"Sayaçlı Kayıt", "Sayaçlı Kayıt"};
inline constexpr TextPair sFastRecordFileNotCreated{"Dosya Oluşturulamadı.", "The file can not create"};
// The leading space sets it off from whatever stands before it. Nothing follows the colon, so the
// reason joined to it has to bring its own space if one is wanted.
inline constexpr TextPair sFastRecordFileError{" File Error :", " File Error :"};
// The preparation's and the restore's failures read Turkish in both languages.
inline constexpr TextPair sFastRecordParameterReadError{"Parametre Okumada Hata ZET:", "Parametre Okumada Hata ZET:"};
// The texts for reading, zeroing and stamping end in "ZET:" with no space, ready for the terminal
// that failed. sFastRecordRestoreError has no such ending and is complete as it is.
inline constexpr TextPair sFastRecordInputReadError{"ZetGet Komutunda Hata ZET:", "ZetGet Komutunda Hata ZET:"};
inline constexpr TextPair sFastRecordCounterReadError{"Sayaç Okuma Komutunda Hata ZET:", "Sayaç Okuma Komutunda Hata ZET:"};
// The name says NVRAM, but the Turkish tells the user that the identity ("Kimlik") could not be
// read. sFastRecordNvramStampError is the matching text for the writing side.
inline constexpr TextPair sFastRecordNvramReadError{"Kimlik okuma Komutunda Hata ZET:", "Kimlik okuma Komutunda Hata ZET:"};
// The pairs for reading stand before those for zeroing, which is also the order a run needs:
// parameters can be put back only if they were read before they were set to zero.
inline constexpr TextPair sFastRecordParameterZeroError{"Parametre Sıfırlama Komutunda Hata ZET:",
                                                    "Parametre Sıfırlama Komutunda Hata ZET:"};
inline constexpr TextPair sFastRecordCounterZeroError{"Sayaç Sıfırlama Komutunda Hata ZET:", "Sayaç Sıfırlama Komutunda Hata ZET:"};
inline constexpr TextPair sFastRecordNvramStampError{"Kimlik Sıfırlama Komutunda Hata ZET:", "Kimlik Sıfırlama Komutunda Hata ZET:"};
inline constexpr TextPair sFastRecordRestoreError{"ZET Parametre Geri Yüklemede Hata Oluştu", "ZET Parametre Geri Yüklemede Hata Oluştu"};
// A recording that ended before it put its terminals back left its state file; a new run would lose it.
inline constexpr TextPair sFastRecordNotRestored{"Önceki kayıt ZET değerlerini geri yüklemeden bitti. Önce geri yükleyin: ",
                                                 "An earlier recording ended before it put its terminals back. Restore them first: "};


// DI graph
inline constexpr TextPair sDiGraphicCaption{"Dijital Giriş Grafiği", "Digital Input Graphic"};
inline constexpr TextPair sCorruptedFile{"Bozuk Dosya", "Corrupted File"};
inline constexpr TextPair sChooseZetAddress{"ZET Adresini Listeden Seçiniz!", "ZET Adresini Listeden Seçiniz!"};
inline constexpr TextPair sZetAddressLoadError{"ZET Adres Yükleme Hatası!", "ZET Adres Yükleme Hatası!"};
inline constexpr TextPair sDiFileFilter{"Dijital Diriş Dosyası(*.dif)|*.dif|Tüm Dosyalar|*.*",
                                        "Digital Input File(*.dif)|*.dif|All Files|*.*"};
inline constexpr TextPair sPrint{"Print", "Print"};
inline constexpr TextPair sDiZet{"ZET:", "ZET:"};
inline constexpr TextPair sDiInputs{"DI:", "DI:"};
inline constexpr TextPair sDiUnit{"Birim:", "Unit:"};
inline constexpr TextPair sDiZet21{"ZET 2.1", "ZET 2.1"};
inline constexpr TextPair sDiCounters{"Sayac", "Counters"};  // English of our own
// Seven time units, picked by position: two plain ones, then five patterns that are the same in
// both languages. In them nn stands between hours and seconds and means minutes, and zzz is
// milliseconds: 3723004 ms is 01:02:03:004 in the last one.
inline constexpr TextPair sDiUnits[7] = {{"Milisaniye", "Millisecond"}, {"Saniye", "Second"}, {"ss:zzz", "ss:zzz"},
                                         {"nn:ss", "nn:ss"}, {"nn:ss:zzz", "nn:ss:zzz"}, {"hh:nn:ss", "hh:nn:ss"},
                                         {"hh:nn:ss:zzz", "hh:nn:ss:zzz"}};
// This system's own: the chart's view and its two cursors.
inline constexpr TextPair sDiFitAll{"Tümünü Göster", "Fit All"};
// The label for the distance between the two cursors that sDiChartHelp tells the user to set with
// a left and a right click.
inline constexpr TextPair sDiCursors{"İmleçler arası:", "Between cursors:"};
inline constexpr TextPair sDiChartHelp{"Tekerlek: yakınlaştır, sürükle: kaydır, sol/sağ tık: imleç",
                                       "Wheel: zoom, drag: pan, left/right click: cursor"};


// QC error-code tables
inline constexpr TextPair sQcWriteCaption{"Flash Bellege KK  Hata Kodlarını Yaz", "Write to QC Error Codes to the Flash"};
inline constexpr TextPair sQcReadCaption{"KK Hata Kodlarını Flash Bellekden oku", "Read the QC Error Codes from the Flash"};
inline constexpr TextPair sQcWriteAction{"Hata Kodu Yaz", "Write Error Code"};
inline constexpr TextPair sQcWriteBox{"KK Hata Dosyası", "QC Error File"};
inline constexpr TextPair sQcWriteHelp1{"KK hata kodlarının uzunluğu  20 karakter olmalı ve",
                                        "The length of one QC Error code must be 20 character"};
// With the 20 characters of sQcWriteHelp1, 100 codes make a full table of 2000 characters. The
// sentence runs over both pairs, so they are shown together.
inline constexpr TextPair sQcWriteHelp2{"en fazla 100 adet hata kodu yüklenmelidir.",
                                        "and maximum 100 of Error code can be loaded."};
inline constexpr TextPair sQcReadAction{"Flash Oku", "Read from Flash"};
inline constexpr TextPair sQcReadBox{"KK Hata kodlarını Flash bellekden oku ve dosyaya yaz",
                                     "Read the QC Error codes from Flash and write to file"};
inline constexpr TextPair sQcReadHelp{"ZET Flash bellekdeki hata kodlarına karşılık gelen listeyi dosyaya yazar",
                                      "It creates a file of QC Error codes from reading from flash"};
inline constexpr TextPair sQcReadNote{"Not : Bu komut sadece KEYZET 5.0 için tanımlıdır.", "Note : This command valid only for ZET 5.0"};
// Four filters in eight fields. The extensions and their order match sFlashSourceFilter, whose
// descriptions are Turkish in both languages, so the two cannot be replaced by one.
inline constexpr TextPair sQcFileFilter{
    "Hata Dosyası (*.msj)|*.msj|Printer Dosyası (*.prn)|*.prn|Metin Dosyaları(*.txt)|*.txt|Tüm Dosyalar|*.*",
    "QC Error File (*.msj)|*.msj|Printer File (*.prn)|*.prn|Text File(*.txt)|*.txt|All Files|*.*"};
inline constexpr TextPair sQcEnterFileName{"KK Hata Kodu Dosya İsmini Giriniz", "Enter the QC Error Code file name"};
inline constexpr TextPair sQcFileCreated{"KK Hata Dosyası Oluşturuldu", "QC Error File Created"};


// NVRAM editor
inline constexpr TextPair sNvramRead{"Oku", "Read"};
inline constexpr TextPair sNvramClear{"Temizle", "Clear"};


// FIFO records viewer
inline constexpr TextPair sFifoRecordsCaption{"FIFO Kayıtları", "FIFO Records"};
inline constexpr TextPair sFifoRefresh{"Yenile", "Refresh"};
inline constexpr TextPair sFifoReadRecords{"Kayıt Oku", "Read Records"};
inline constexpr TextPair sFifoDeleteRecords{"Kayıt Sil", "Delete Records"};
// The count is taken from the head of the FIFO, as sFifoDeleteQuestion says: 3 removes the three
// oldest records. A record in the middle cannot be named this way.
inline constexpr TextPair sFifoDeleteCount{"Silinecek Kayit Sayısı", "Number of Record"};
inline constexpr TextPair sFifoFirst{"Başlangıç", "First"};
inline constexpr TextPair sFifoLast{"Son", "Last"};
inline constexpr TextPair sFifoTotalRecords{"Toplam Kayıt Sayısı", "Total Records Number"};
// States what will happen but asks nothing itself, in contrast to its name. The buttons or a
// further text have to make it a question.
inline constexpr TextPair sFifoDeleteAllQuestion{"FIFO Kayıtlarının Hepsi Silinecek", "All FIFO Records will be deleted"};
// This system's own: deleting records from the head asks first (the count follows the text), and
// the grid goes to a CSV file.
inline constexpr TextPair sFifoDeleteQuestion{"FIFO'nun başından silinecek kayıt sayısı: ",
                                              "Records to delete from the head of the FIFO: "};
inline constexpr TextPair sFifoExportCsv{"CSV Kaydet", "Export CSV"};
inline constexpr TextPair sFifoCsvFilter{"CSV Dosyası(*.csv)|*.csv", "CSV File(*.csv)|*.csv"};
// Ends in ": " in both languages, so a path or a reason can follow directly.
inline constexpr TextPair sFifoCsvWriteError{"CSV dosyası yazılamadı: ", "The CSV file cannot be written: "};



// Andon terminal configuration
inline constexpr TextPair sAndonCaption{"Andon", "Andon"};
inline constexpr TextPair sAndonAddressGroup{"AndonZET Adres Ayarı", "Set AndonZET Address"};
inline constexpr TextPair sAndonNewAddress{"Yeni AndonZET Adresi", "New AndonZET Address"};
inline constexpr TextPair sAndonSerialNo{"AndonZET Seri No", "AndonZET Serial No"};
inline constexpr TextPair sAndonSetAddress{"Verilen Yeni Adrese Ayarla", "Set To New Address"};
inline constexpr TextPair sAndonSetRandomAddress{"Rastgele Adres Ayarla", "Set To A Random Address"};
// The last of three ways to give an address: a chosen one, a random one, and this one, where the
// serial number and not the present address tells which terminal is meant.
inline constexpr TextPair sAndonSetAddressBySerial{"Seri No ile Yeni Adrese Ayarla", "Set Address With Serial No"};
// The serial-number search's texts are Turkish in both languages.
inline constexpr TextPair sAndonSearchCaption{"Verilen Seri No ile Adres Ayarla", "Verilen Seri No ile Adres Ayarla"};
// The words of sAndonSearchCaption with " - " in front, so it goes behind some other text and does
// not stand alone.
inline constexpr TextPair sAndonSearchProgress{" - Verilen Seri No ile Adres Ayarla", " - Verilen Seri No ile Adres Ayarla"};
// Turkish in both columns: the serial number was entered wrongly and must have 9 digits. The line
// break is "\r\n" here, where sSelectBiosFile and others use "\r" alone.
inline constexpr TextPair sAndonSerialLengthError{"Hatalı ZET Serino girişi...\r\nZET SeriNo 9 hane olmalı.",
                                                  "Hatalı ZET Serino girişi...\r\nZET SeriNo 9 hane olmalı."};
inline constexpr TextPair sAndonAddressSet{"Adres Ayarlandı", "Adres Ayarlandı"};
// Tells the user that no ZET with the given serial number was found. It is the counterpart of
// sAndonAddressSet, which reports that the address was set.
inline constexpr TextPair sAndonSerialNotFound{"ZET Seri no ile verilen ZET Bulunamadı.", "ZET Seri no ile verilen ZET Bulunamadı."};
inline constexpr TextPair sAndonParametersGroup{"AndonZET Parametreleri", "AndonZET Parameters"};
inline constexpr TextPair sAndonSetParameters{"Parametre Ayarla", "Set Parameters"};
inline constexpr TextPair sAndonReadParameters{"Parametre Oku", "Read Parameters"};
inline constexpr TextPair sAndonTimeOut{"Time Out(sn)", "Time Out(s)"};  // English of our own
// English of our own: the caption over the Andon page's terminal column.
inline constexpr TextPair sAndonMachine{"Makine", "Machine"};
// In milliseconds, like sAndonFlipFlopTime below, while sAndonTimeOut is in seconds: five seconds
// is 5000 here and 5 there.
inline constexpr TextPair sAndonMelodyTime{"Melodi çalma süresi", "Melody Active duration (mili sec)"};
inline constexpr TextPair sAndonFlipFlopTime{"Yan/sön bekleme süresi(ms)", "Flip/Flop Delay Duration (mili sec)"};
inline constexpr TextPair sAndonParametersCaption{"Andon ZET Parametreleri", "Andon ZET Parameters"};
// This system's own: the melody column's caption, and the question before the first output change
// (sending the page's image switches off whatever it does not hold).
inline constexpr TextPair sAndonMelody{"Melodi", "Melody"};
inline constexpr TextPair sAndonFirstOutputQuestion{
    "Çıkışlar ilk kez değiştiriliyor: burada işaretli olmayan bütün Andon çıkışları kapanacak.",
    "First output change: every Andon output not checked here will be switched off."};



// Modbus test
// English of our own for the page's texts, given in Turkish only.
inline constexpr TextPair sModbusSendFailed{"ZET Haberleşme Hatası.", "ZET communication error."};
inline constexpr TextPair sModbusExpert{"Uzman", "Expert"};
inline constexpr TextPair sModbusSimple{"Basit", "Simple"};
// The length is put directly after the equals sign in both languages, with no space between.
inline constexpr TextPair sModbusBufferLength{"Buf Uzunluk=", "Buffer length="};
inline constexpr TextPair sModbusRecordFailed{"Dosya Oluşturulamadı.", "The file can not create"};
// This system's own: an expert frame the terminal cannot send in one request.
inline constexpr TextPair sModbusFrameTooLong{"Paket çok uzun: CRC hariç en fazla 61 bayt gönderilebilir.",
                                              "The frame is too long: at most 61 bytes without the CRC can be sent."};

// DI condition loader
inline constexpr TextPair sDiConditionCaption{"DI Condition Yükle", "DI Condition Yükle"};
inline constexpr TextPair sDiLoadOne{"Yükle", "Load"};
inline constexpr TextPair sDiLoadList{"Listeyi Yükle", "Load List"};
// "Yüklendi" means loaded and sDiLoadFailed below says that an error occurred. Both outcomes read
// Turkish in either language, while the two buttons above follow it.
inline constexpr TextPair sDiLoaded{"Yüklendi", "Yüklendi"};
inline constexpr TextPair sDiLoadFailed{"Hata Oluştu", "Hata Oluştu"};
inline constexpr TextPair sDiConditionFileFilter{"ZET Bios Dosyası (*.Hex)|*.zet|Tüm Dosyalar|*.*",
                                                 "Hex File(*.Hex)|*.zet|All Files|*.*"};
// This system's own: why a HEX file was not taken, with its line.
inline constexpr TextPair sHexLine{"Hex dosyası, satır", "Hex file, line"};
// The record in brackets is the closing one of Intel HEX: no data bytes, address 0000, type 01,
// checksum FF. Asking for it is what tells a file that was cut short from a complete one.
inline constexpr TextPair sHexNoEndRecord{"boş satır ya da dosya sonu kaydından (:00000001FF) önce biten dosya",
                                          "an empty line, or the file ends before its end-of-file record (:00000001FF)"};
inline constexpr TextPair sHexNoRecordMark{"satır \":\" ile başlamıyor", "the line does not start with \":\""};
// Covers two faults. A record with n data bytes has 11 + 2n characters: the colon, two for the
// count, four for the address, two for the type, the data, and two for the checksum. With 16 bytes
// that is 43, and the end record has 11.
inline constexpr TextPair sHexNotHex{"onaltılık olmayan alan ya da bayt sayısına uymayan satır uzunluğu",
                                     "a field that is not hexadecimal, or a line that does not match its byte count"};
// In Intel HEX the bytes of a record, its checksum among them, add up to 0 in the low byte. In
// :0100000041BE they are 01, 00, 00, 00, 41 and BE, which make 0x100.
inline constexpr TextPair sHexBadChecksum{"sağlama toplamı tutmuyor", "the checksum does not match"};
// The image ends at a 16-bit address. Four bytes from 0xFFFE would reach 0x10001, so a record can
// start inside the image and still run past its end.
inline constexpr TextPair sHexPastImageEnd{"veri 0xFFFF adresini aşıyor", "the data runs past address 0xFFFF"};
inline constexpr TextPair sHexUnsupportedType{"desteklenmeyen kayıt tipi (00..05 dışında)",
                                              "a record type outside 00..05"};
// An extended address record gives a base that is added to the addresses after it. A base of 0
// changes nothing and can be let through, while a linear base of 1 already means 0x10000, one past
// the last address.
inline constexpr TextPair sHexNonZeroBase{"genişletilmiş adres kaydının tabanı 0 değil (veri 0xFFFF adresini aşıyor)",
                                          "an extended address record whose base is not 0 (data past address 0xFFFF)"};

// Serial number assignment
inline constexpr TextPair sSerialNoCaption{"ZET Serial No", "ZET Serial No"};
inline constexpr TextPair sSerialNoStartLabel{"Verilen ZET Seri No ile Başla :", "Start with ZET Serial No :"};
// The listed terminals get numbers that run on from the one given at sSerialNoStartLabel. Starting
// at running number 998, three terminals get 998, 999 and 000; that is the case sSerialNoWraps
// asks about.
inline constexpr TextPair sSerialNoAssignList{"Listedekilere Yükle", "Load To Listed"};
inline constexpr TextPair sSerialNoClearList{"Listedekileri Sil", "Erase Listed"};
inline constexpr TextPair sSerialNoInvalid{"Geçersiz ZET Seri No", "Geçersiz ZET Seri No"};
inline constexpr TextPair sSerialNoBadNumber{"SerialNoHatalı", "SerialNoHatalı"};
// This system's own: the question before a run whose running numbers pass 999.
inline constexpr TextPair sSerialNoWraps{"Sıra numaraları 999'dan sonra 000'dan devam edecek.",
                                         "The running numbers will go on from 000 after 999."};

// OsdZET firmware loader and test screen
inline constexpr TextPair sOsdFileFilter{"OSDZET Bios Dosyası (*.eeprom)|*.eeprom|Tüm Dosyalar (*.*)|*.*",
                                         "OSDZET Bios File (*.eeprom)|*.eeprom|All Files (*.*)|*.*"};
inline constexpr TextPair sOsdProgramming{"Programlanıyor", "Programlanıyor"};
// Says that the operation is complete, after sOsdProgramming has said that programming is under
// way. Both read Turkish in either language.
inline constexpr TextPair sOsdLoadDone{"İşlem Tamamlandı", "İşlem Tamamlandı"};
inline constexpr TextPair sOsdTestCaption{"OsdZET Test Ekranı", "OsdZET Test Screen"};
inline constexpr TextPair sOsdScreensLoading{"Osd ZET Şablonları Yükleniyor", "Osd ZET Şablonları Yükleniyor"};
inline constexpr TextPair sOsdScreenBuildFailed{"Ekran Oluşturma Hatası [11]... ", "Ekran Oluşturma Hatası [11]... "};
// The number in brackets differs from that of sOsdScreenBuildFailed, so the two failures can be
// told apart without reading the Turkish. Both end in "... " for a detail to follow.
inline constexpr TextPair sOsdScreenLoadFailed{"Ekran Yükleme Hatası [12]... ", "Ekran Yükleme Hatası [12]... "};

}  // namespace zet::UDil
