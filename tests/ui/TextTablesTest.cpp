// The bilingual texts: exact spelling in both languages, lookup by the
// language index, and the window title rule. No toolkit is started: the
// tables need only its strings.

#include <vector>

#include <gtest/gtest.h>

#include "design/BuildQuality.h"
#include "engine/NoiseDesign.h"
#include "ui/TextTables.h"

namespace {

// The language index for one scope; English again after it.
class ScopedLanguage {
 public:
  // Setting the index in the constructor and English in the destructor means the language is put
  // back even when an ASSERT leaves the scope early, so later tests still read English.
  explicit ScopedLanguage(int index) { texts::SetLanguageIndex(index); }
  ~ScopedLanguage() { texts::SetLanguageIndex(texts::kEnglish); }
};

// One row of kSamples: a label for SCOPED_TRACE, the table entry, and its expected text at index 0
// (English) and index 1 (Japanese).
struct Expected {
  const char* use;
  const texts::BilingualText* entry;
  const wchar_t* english;
  const wchar_t* japanese;
};

// Entries whose spelling is easy to get wrong: accelerators after a tab,
// trailing spaces, "Ok" vs "OK", the full-width ampersand, bracketed titles.
const Expected kSamples[] = {
    {"File menu", &texts::kMenuFile, L"&File", L"ファイル(&F)"},
    {"Open", &texts::kMenuOpen, L"&Open\tCtrl+O", L"読み込み(&L)\tCtrl+O"},
    {"Multi Open", &texts::kMenuMultiOpen, L"&Multi Open to History\tCtrl+M",
     L"履歴に複数読み込み(&N)\tCtrl+M"},
    {"Save As", &texts::kMenuSaveAs, L"Save &As\tShift+Ctrl+S",
     L"名前をつけて保存(&A)\tShift+Ctrl+S"},
    {"Export", &texts::kMenuExport, L"&Export\tCtrl+E", L"wav出力(&E)\tCtrl+E"},
    {"Export in Format", &texts::kMenuExportFormat, L"Export in &Format...\tShift+Ctrl+E",
     L"形式を選んで出力(&F)...\tShift+Ctrl+E"},
    {"Export format label", &texts::kExportFormatLabel, L"Format ", L"形式 "},
    {"Exit", &texts::kMenuExit, L"E&xit\tAlt+F4", L"終了(&X)\tAlt+F4"},
    {"Layer Paste", &texts::kMenuLayerPaste, L"&Layer Paste", L"レイヤー貼り付け(&P)"},
    {"Version menu", &texts::kMenuVersionInformation, L"&Version Information",
     L"バージョン情報(&V)"},
    {"FM view", &texts::kViewFm, L"[FM]", L"[周波数変調]"},
    {"Offset", &texts::kLabelOffset, L"Offset(%)", L"ずれ(%)"},
    {"Pan", &texts::kLabelPan, L"Pan[L-R](%)", L"パン[L-R](%)"},
    {"Layer Enable", &texts::kCheckLayerEnable, L"Layer Enable", L"レイヤーOn"},
    {"Length", &texts::kLabelLength, L"Length(sec)", L"音の長さ(秒)"},
    {"Auto build", &texts::kCheckAutoBuild, L"Auto Build+Play", L"自動ビルド＆再生"},
    {"Build button", &texts::kButtonBuildPlay, L"Build+Play", L"ビルド＆再生"},
    {"Result view", &texts::kViewResult, L"[Result]", L"[最終出力]"},
    {"Save question", &texts::kMessageSaveChanges, L"The parameters have been changed. Save?",
     L"パラメータが変更されています。保存しますか？"},
    {"Read failure", &texts::kMessageReadFailure, L"Failed to read the file.",
     L"ファイルの読み込みに失敗しました。"},
    {"Untitled", &texts::kUntitled, L"untitled", L"無題"},
    {"Channel label", &texts::kQualityChannel, L"Channel ", L"チャンネル "},
    {"Bits label", &texts::kQualityBits, L"Bit/Sample ", L"サンプル情報量 "},
    {"Rate label", &texts::kQualityRate, L"Samples/Sec ", L"秒間サンプル数 "},
    {"OK button", &texts::kButtonOk, L"Ok", L"OK"},
    {"Cancel button", &texts::kButtonCancel, L"Cancel", L"キャンセル"},
    {"Kit credit", &texts::kVersionKitBefore, L"This software uses",
     L"このソフトウェアは波形の生成に"},
    {"Toolkit credit", &texts::kVersionToolkit,
     L"This software uses\n\"wxWidgets\"\nfor GUI construction.",
     L"このソフトウェアはGUIの構築に\n\"wxWidgets\"\nを使っています。"},
    {"History ID column", &texts::kHistoryColumnId, L"ID", L"番号"},
    {"Random close", &texts::kRandomClose, L"Close", L"閉じる"},
    {"Random main", &texts::kRandomMain, L"Main", L"メイン波形"},
};

TEST(TextTables, SampleEntriesAreSpelledExactlyInBothLanguages) {
  for (const Expected& e : kSamples) {
    SCOPED_TRACE(e.use);
    // Both sides are wrapped in wxString so the texts are compared by content; EXPECT_EQ on two
    // raw wchar_t pointers would compare addresses.
    EXPECT_EQ(wxString(e.entry->text[0]), wxString(e.english));
    EXPECT_EQ(wxString(e.entry->text[1]), wxString(e.japanese));
  }
}

TEST(TextTables, TrFollowsTheLanguageIndex) {
  {
    ScopedLanguage japanese(texts::kJapanese);
    // kJapanese selects index 1, and after the block the scoped destructor has set it back to 0.
    EXPECT_EQ(texts::LanguageIndex(), 1);
    EXPECT_EQ(texts::Tr(texts::kTabLayer), wxString(L"レイヤー"));
    // The percent label reads the same in both languages, so a narrow literal is enough here.
    EXPECT_EQ(texts::Tr(texts::kLabelPercent), "%");
  }
  EXPECT_EQ(texts::LanguageIndex(), 0);
  EXPECT_EQ(texts::Tr(texts::kTabLayer), "Layer");
}

TEST(TextTables, MenuAcceleratorsAreTheSameInBothLanguages) {
  // Each of these menu entries carries an accelerator after a tab, and that part must match in
  // both languages.
  const texts::BilingualText* menus[] = {
      &texts::kMenuOpen,   &texts::kMenuMultiOpen, &texts::kMenuSave, &texts::kMenuSaveAs,
      &texts::kMenuExport, &texts::kMenuNew,       &texts::kMenuExit, &texts::kMenuExportFormat};
  for (const texts::BilingualText* menu : menus) {
    const wxString english(menu->text[0]), japanese(menu->text[1]);
    // SCOPED_TRACE takes narrow text, so the English label is given as UTF-8.
    SCOPED_TRACE(english.utf8_string());
    // Without a tab, AfterFirst yields an empty string for both languages, and the comparison
    // below would pass on two empty strings; this ASSERT stops that.
    ASSERT_NE(english.Find('\t'), wxNOT_FOUND);
    EXPECT_EQ(english.AfterFirst('\t'), japanese.AfterFirst('\t'));
  }
}

TEST(TextTables, WindowTitleAppendsTheUnsavedMarkWithoutSpace) {
  // true means saved: the title is just the name plus " - Kestrune"; false appends "(unsaved)"
  // directly after the name, with no space before it.
  EXPECT_EQ(texts::ComposeWindowTitle("<untitled1>", true), "<untitled1> - Kestrune");
  EXPECT_EQ(texts::ComposeWindowTitle("bell.gralmix", false), "bell.gralmix(unsaved) - Kestrune");
  ScopedLanguage japanese(texts::kJapanese);
  // In Japanese only the mark is translated, to "(未保存)", while the " - Kestrune" suffix stays as
  // it is.
  EXPECT_EQ(texts::ComposeWindowTitle(L"<無題2>", false), wxString(L"<無題2>(未保存) - Kestrune"));
}

TEST(TextTables, ChoiceListsMatchTheEngineAndTheDialog) {
  // The counts are compared before the loop, so indexing kWaveTypeNames by the engine's count
  // stays inside the table.
  ASSERT_EQ(texts::kWaveTypeNameCount, noise::kWaveTypeCount);
  for (int type = 0; type < noise::kWaveTypeCount; ++type)
    EXPECT_EQ(wxString(texts::kWaveTypeNames[type]), wxString(noise::WaveTypeName(type))) << type;
  EXPECT_EQ(wxString(texts::kChannelNames[0][0]), "Monoral");
  EXPECT_EQ(wxString(texts::kChannelNames[1][1]), wxString(L"ステレオ"));
  EXPECT_EQ(wxString(texts::kBitDepthNames[1]), "16bit");
  EXPECT_EQ(wxString(texts::kSampleRateNames[0]), "11025Hz");
  // Only the first line of the version text is checked, and the next check requires both languages
  // to hold the same text.
  EXPECT_EQ(wxString(texts::kVersionText.text[0]).BeforeFirst('\n'), "Kestrune Ver.1.1.1");
  EXPECT_EQ(wxString(texts::kVersionText.text[0]), wxString(texts::kVersionText.text[1]));
}

// The selectors' names are made from the build quality's lists and the version from the
// project's: every entry, not only the first.
TEST(TextTables, QualityNamesAndVersionFollowTheirSources) {
  // The sizes must match before the loop indexes both lists; each name is the rate formatted with
  // "%dHz", so 11025 gives "11025Hz", the first entry also checked above.
  ASSERT_EQ(texts::kSampleRateNames.size(), gmxio::BuildQuality::kRates.size());
  for (std::size_t i = 0; i < texts::kSampleRateNames.size(); ++i) {
    EXPECT_EQ(wxString(texts::kSampleRateNames[i]),
              wxString::Format("%dHz", static_cast<int>(gmxio::BuildQuality::kRates[i])));
  }
  // The same check for bit depths: each value formatted with "%dbit", so 16 gives "16bit".
  ASSERT_EQ(texts::kBitDepthNames.size(), gmxio::BuildQuality::kBits.size());
  for (std::size_t i = 0; i < texts::kBitDepthNames.size(); ++i) {
    EXPECT_EQ(wxString(texts::kBitDepthNames[i]),
              wxString::Format("%dbit", static_cast<int>(gmxio::BuildQuality::kBits[i])));
  }
  for (const auto& language : texts::kVersionText.text) {
    // The literal is joined with KESTRUNE_PROJECT_VERSION at compile time, so that macro must
    // expand to a string literal; every language's first line is held to it.
    EXPECT_EQ(wxString(language).BeforeFirst('\n'), "Kestrune Ver." KESTRUNE_PROJECT_VERSION);
  }
}

}  // namespace
