#pragma once
// CISelector: the script class "Selector", the platform's common dialogs
// (open and save file, colour, font, print and print setup, folder choice;
// scriptsys/os_dialogs.h and scriptsys/print_services.h) and the list of
// installed font families. The object remembers the outcome of its last
// dialogs for the script to read; a cancelled dialog leaves them as they were.
//
// The printer context of the last print dialog is shared with a Printer
// whose document runs on it: a new dialog or the Selector's release only
// lets go of it, and it is deleted once that document ends too.
#include "graphics2d/os_gdi.h"
#include "runtime/classes/script_class.h"
#include "scriptsys/print_services.h"

#include <cstdint>
#include <string>

class CISelector : public CIBaseClassImpl {
public:
    static constexpr size_t kFileBufferSize = 4096;

    explicit CISelector(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;

    // The context of the last confirmed print dialog (none without one).
    const CSharedPrinterContext& PrinterContext() const { return m_printerContext; }
    bool PagesChosen() const { return m_pagesChosen; }

private:
    int32_t ChooseColorDialog();
    int32_t GetChosenColor();
    int32_t FileDialog();
    int32_t ChooseFontDialog();
    int32_t PrintDialog();
    int32_t GetOneFile();
    int32_t GetFiles();
    int32_t HasManyFiles();
    int32_t GetSelectedFont();
    int32_t GetSelectedFontColor();
    int32_t GetPage();
    int32_t GetFontList();
    int32_t GetNFonts();
    int32_t ChooseDirectory();

    // The owner of a dialog: argument 0 when it is a Window object (the
    // others shift by one, as they do when argument 0 is omitted), else the
    // main window. Answers the index of the next argument.
    int32_t ReadOwner(void** owner);
    void ReadFontArguments(int32_t first);
    int32_t Answer(int32_t value);

    uint32_t m_customColours[16] = {};
    uint32_t m_colour = 0;  // 0xRRGGBB
    bool m_colourChosen = false;
    LogFontA m_font;
    uint32_t m_fontColour = 0;  // 0xRRGGBB
    bool m_fontChosen = false;
    CValue m_fontObject;  // the Font made from m_font on first request
    bool m_filesChosen = false;
    char m_files[kFileBufferSize] = {};
    char m_filesBackup[kFileBufferSize] = {};
    bool m_pagesChosen = false;
    int32_t m_fromPage = 0, m_toPage = 0, m_copies = 0;
    bool m_printToFile = false;
    std::string m_port;
    CSharedPrinterContext m_printerContext;
};
