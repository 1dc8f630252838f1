// One registry behind the library resource helper and the window layer's
// loaders: texts, dialog templates and menus registered through either are
// found through the other, in the wanted language with English behind it.
#include <gtest/gtest.h>

#include <string>

#include "baselib/sysinfo/resourcehelper.h"
#include "baselib/sysinfo/utils.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"

namespace {

namespace ui = platform::ui;

constexpr LANGID kEnglish = 1033;
constexpr LANGID kSlovak = 1051;
constexpr LANGID kPolish = 1045;
constexpr UINT IDS_FROM_HELPER = 0x7E51;
constexpr UINT IDS_FROM_LAYER = 0x7E52;
constexpr UINT IDD_SHARED = 0x7E53;
constexpr UINT IDR_SHARED = 0x7E54;

class SharedResources : public ::testing::Test {
protected:
    void SetUp() override { m_savedLanguage = ui::GetUiLanguage(); }
    void TearDown() override { ui::SetUiLanguage(m_savedLanguage); }

    // The window layer's text in its user-interface language, through its
    // table look-up and through the Win32 call.
    static std::wstring LayerText(WORD language, UINT id)
    {
        ui::SetUiLanguage(language);
        std::wstring found;
        ui::FindString(id, found);
        wchar_t buffer[64] = L"?";
        const int length = ::LoadStringW(nullptr, id, buffer, 64);
        EXPECT_EQ(found, std::wstring(buffer, static_cast<std::size_t>(length))) << id;
        return found;
    }

    static CString HelperText(LANGID language, UINT id)
    {
        CQorResourceHelper helper;
        CString out;
        helper.LoadStringForLanguages(id, out, language, kEnglish);
        return out;
    }

private:
    WORD m_savedLanguage = kEnglish;
};

TEST_F(SharedResources, TextsCrossBetweenHelperAndWindowLayerPerLanguage)
{
    const CQorStringTableRegistrar english("shared_resources_helper", kEnglish, {{IDS_FROM_HELPER, L"Close"}});
    const CQorStringTableRegistrar slovak("shared_resources_helper", kSlovak, {{IDS_FROM_HELPER, L"Zavrie\u0165"}});
    const HINSTANCE layer = ui::RegisterResourceModule("shared_resources_layer");
    ui::RegisterStrings(layer, kEnglish, {{IDS_FROM_LAYER, L"Open"}});
    ui::RegisterStrings(layer, kSlovak, {{IDS_FROM_LAYER, L"Otvori\u0165"}});

    // One module, whichever side asks for it by name.
    EXPECT_EQ(CQorResourceModules::Find("shared_resources_layer"), layer);
    EXPECT_EQ(ui::FindResourceModule("shared_resources_helper"), CQorResourceModules::Find("shared_resources_helper"));

    struct Case {
        LANGID language;
        const wchar_t* helperText;
        const wchar_t* layerText;
    };
    const Case cases[] = {
        {kEnglish, L"Close", L"Open"},
        {kSlovak, L"Zavrie\u0165", L"Otvori\u0165"},
        {kPolish, L"Close", L"Open"},  // no Polish table: English
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayerText(c.language, IDS_FROM_HELPER), c.helperText) << c.language;
        EXPECT_EQ(HelperText(c.language, IDS_FROM_LAYER), CString(c.layerText)) << c.language;
        EXPECT_EQ(HelperText(c.language, IDS_FROM_HELPER), CString(c.helperText)) << c.language;
    }

    // The helper's language rules hold for the layer's tables: a neutral
    // sub-language finds the module's Slovak, and its languages are listed.
    CString neutral;
    EXPECT_TRUE(CQorResourceModules::FindString(layer, 0x1B, IDS_FROM_LAYER, neutral));
    EXPECT_EQ(neutral, CString(L"Otvori\u0165"));
    EXPECT_EQ(CQorResourceModules::StringLanguages(layer), (std::vector<LANGID>{kEnglish, kSlovak}));

    // Unloading the helper's tables takes them away from the layer too.
    CQorResourceModules::Unregister(CQorResourceModules::Find("shared_resources_helper"));
    CQorResourceModules::Unregister(layer);
    EXPECT_EQ(LayerText(kEnglish, IDS_FROM_HELPER), L"");
    EXPECT_EQ(HelperText(kEnglish, IDS_FROM_LAYER), CString());
}

TEST_F(SharedResources, DialogsAndMenusOfAHelperModuleAreFoundPerLanguage)
{
    const HINSTANCE module = CQorResourceModules::Register("shared_resources_forms");
    for (WORD language : {kEnglish, kSlovak}) {
        ui::DialogTemplate dialog;
        dialog.id = IDD_SHARED;
        dialog.language = language;
        dialog.caption = language == kSlovak ? L"Nastavenia" : L"Settings";
        ui::RegisterDialog(module, dialog);
        ui::MenuTemplate menu;
        menu.id = IDR_SHARED;
        menu.language = language;
        ui::RegisterMenu(module, menu);
    }
    for (WORD language : {kEnglish, kSlovak, kPolish}) {
        ui::SetUiLanguage(language);
        const ui::DialogTemplate* dialog = ui::FindDialogTemplate(IDD_SHARED);
        ASSERT_NE(dialog, nullptr) << language;
        const WORD expected = language == kSlovak ? kSlovak : kEnglish;
        EXPECT_EQ(dialog->language, expected);
        EXPECT_EQ(std::wstring(dialog->caption), language == kSlovak ? L"Nastavenia" : L"Settings");
        const ui::MenuTemplate* menu = ui::FindMenuTemplate(IDR_SHARED);
        ASSERT_NE(menu, nullptr) << language;
        EXPECT_EQ(menu->language, expected);
    }
}

// The process has one interface language: the library helpers' choice and
// the window layer's are the same setting, so a window and a message box
// built from the same tables never speak two languages.
TEST_F(SharedResources, OneInterfaceLanguageForHelpersAndWindowLayer)
{
    const HINSTANCE module = ui::RegisterResourceModule("shared_resources_language");
    ui::RegisterStrings(module, kEnglish, {{IDS_FROM_LAYER, L"Open"}});
    ui::RegisterStrings(module, kSlovak, {{IDS_FROM_LAYER, L"Otvori\u0165"}});

    CUtils::g_DefaultUILangID = kSlovak;
    EXPECT_EQ(ui::GetUiLanguage(), kSlovak);
    wchar_t buffer[64] = L"?";
    const int length = ::LoadStringW(nullptr, IDS_FROM_LAYER, buffer, 64);
    EXPECT_EQ(std::wstring(buffer, static_cast<std::size_t>(length)), L"Otvori\u0165");
    EXPECT_EQ(CUtils::LoadStringFromResource(IDS_FROM_LAYER), CString(L"Otvori\u0165"));

    ui::SetUiLanguage(kPolish);
    EXPECT_EQ(static_cast<WORD>(CUtils::g_DefaultUILangID), kPolish);
    EXPECT_EQ(CUtils::LoadStringFromResource(IDS_FROM_LAYER), CString(L"Open"));  // no Polish table

    ui::SetUiLanguage(0);  // none chosen: English
    EXPECT_EQ(static_cast<WORD>(CUtils::g_DefaultUILangID), kEnglish);
    CQorResourceModules::Unregister(module);
}

}  // namespace
