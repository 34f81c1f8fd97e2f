#pragma once
// Whether every static text of the configuration dialog (template 2003) shows whole: each label's
// text, measured with GetTextExtentPoint32 in the dialog's own font, fits its control's client area
// on one line. Shared by the test in the NT prefix (config_dialog_test.cpp) and the one in the
// prefix that reports the Windows 95 family (config_dialog_win98_test.cpp), whose fonts differ.
#include <windows.h>

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "settings/win32/config_dialog.h"

namespace dialog_label_fit {

struct LabelMeasure {
    int id;  // the control identifier, -1 for a control without one
    std::string text;
    SIZE extent;      // the text in the dialog's font, pixels
    RECT client;      // the control's client area, pixels
    bool dialogFont;  // the control draws with the dialog's font
};

// The dialog procedure of the measurement: the template alone, without the settings file.
inline INT_PTR CALLBACK LeaveAlone(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Every static control of the dialog that shows text (not its icon), in creation order.
inline std::vector<LabelMeasure> MeasureLabels(HWND dialog) {
    std::vector<LabelMeasure> labels;
    const HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[16] = {};
        GetClassNameA(child, className, sizeof className);
        const LONG style = GetWindowLongA(child, GWL_STYLE);
        if (lstrcmpiA(className, "Static") != 0 || (style & SS_TYPEMASK) == SS_ICON) {
            continue;
        }
        LabelMeasure label = {};
        const int id = GetDlgCtrlID(child);
        label.id = id == 0xFFFF ? -1 : id;
        char text[256] = {};
        const int length = GetWindowTextA(child, text, sizeof text);
        label.text.assign(text, length);
        const HFONT font = reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0));
        label.dialogFont = font != nullptr && font == dialogFont;
        const HDC dc = GetDC(child);
        const HGDIOBJ oldFont = SelectObject(dc, dialogFont);
        GetTextExtentPoint32A(dc, text, length, &label.extent);
        SelectObject(dc, oldFont);
        ReleaseDC(child, dc);
        GetClientRect(child, &label.client);
        labels.push_back(label);
    }
    return labels;
}

// Opens dialog 2003 of this executable (hidden: the template has no WS_VISIBLE), measures its
// labels, prints each measurement and checks that every text fits its control on one line.
inline void ExpectEveryLabelFits() {
    const HWND dialog =
        CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(configDialogId), nullptr, LeaveAlone, 0);
    ASSERT_NE(dialog, nullptr) << "error " << GetLastError();
    const std::vector<LabelMeasure> labels = MeasureLabels(dialog);
    RECT unit = {0, 0, 4, 8};
    MapDialogRect(dialog, &unit);
    DestroyWindow(dialog);

    std::cout << "dialog font: 4x8 dialog units are " << unit.right << "x" << unit.bottom << " pixels\n";
    EXPECT_EQ(labels.size(), 5u) << "the four labels and the notice line";
    for (const LabelMeasure& label : labels) {
        std::cout << "label " << label.id << " \"" << label.text << "\": text " << label.extent.cx << "x"
                  << label.extent.cy << ", control " << label.client.right << "x" << label.client.bottom << " pixels\n";
        SCOPED_TRACE(testing::Message() << "label " << label.id << " \"" << label.text << "\"");
        EXPECT_FALSE(label.text.empty());
        EXPECT_TRUE(label.dialogFont);
        EXPECT_LE(label.extent.cx, label.client.right) << "the text is wider than its control";
        EXPECT_LE(label.extent.cy, label.client.bottom) << "the text is taller than its control";
    }
}

}  // namespace dialog_label_fit
