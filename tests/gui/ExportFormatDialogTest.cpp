/*
 * Tests the export format dialog through its static mapping, its refusal text and a live dialog.
 * SettingsFor turns selector indexes, a normalize flag and a loudness target into encoder
 * settings. RateRefusal takes a format index and a rate in Hz and returns a localized explanation,
 * or an empty string when the rate is allowed. The live tests build the dialog without a parent,
 * check its entries and starting state, drive its controls with hand-made events, and destroy it.
 */
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>

#include "tests/gui/GuiTestSupport.h"

#include "encoding/SoundExport.h"
#include "ui/TextTables.h"
#include "windows/ExportFormatDialog.h"

namespace {

using encoding::AudioFormat;

// Rate entries come from the selector: entry 0 gives 0 ("as built"), 1 gives 8000, 2 gives 11025,
// 9 gives 48000 and 13 gives 192000. Opus at entry 0 stays 0 here; any resampling is not done by
// SettingsFor.
TEST(ExportFormatDialog, ChoicesMapToTheEncodersSettings) {
  const struct {
    int format, rate;
    bool normalize;
    AudioFormat expectedFormat;
    int expectedRate;
  } cases[] = {
      {0, 0, false, AudioFormat::kWav, 0},        {1, 9, false, AudioFormat::kFlac, 48000},
      {2, 2, false, AudioFormat::kVorbis, 11025}, {3, 0, true, AudioFormat::kOpus, 0},
      {3, 3, false, AudioFormat::kOpus, 12000},   {4, 13, true, AudioFormat::kMp3, 192000},
      {1, 1, false, AudioFormat::kFlac, 8000},    {0, 8, false, AudioFormat::kWav, 44100},
      {0, 11, false, AudioFormat::kWav, 96000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.rate << " " << c.normalize);
    const encoding::SoundExport settings =
        ExportFormatDialog::SettingsFor(c.format, c.rate, c.normalize, -16);
    EXPECT_EQ(settings.format, c.expectedFormat);
    EXPECT_EQ(settings.rate, c.expectedRate);
    EXPECT_EQ(settings.normalizer.Active(), c.normalize);
    EXPECT_EQ(settings.vbrQuality, -1);  // the library's default, as on the command line
  }
}

TEST(ExportFormatDialog, OffersEveryFormatAndRateAndStartsAtWavAsBuiltWithoutLoudness) {
  for (const int language : {texts::kEnglish, texts::kJapanese}) {
    guitest::ScopedLanguage scoped(language);
    // Destroy, not delete, releases it at the end of each pass so the toolkit can finish any
    // pending events first.
    auto* dialog = new ExportFormatDialog(nullptr);
    EXPECT_EQ(dialog->GetTitle(), language == texts::kEnglish ? wxString(L"Export in Format")
                                                              : wxString(L"形式を選んで出力"));
    ASSERT_EQ(dialog->formatSelector->GetCount(), 5u);
    EXPECT_EQ(dialog->formatSelector->GetString(2), "Ogg Vorbis");
    ASSERT_EQ(dialog->rateSelector->GetCount(), 14u);
    EXPECT_EQ(dialog->rateSelector->GetString(0),
              language == texts::kEnglish ? wxString(L"As built") : wxString(L"ビルドのまま"));
    EXPECT_EQ(dialog->rateSelector->GetString(1), "8000Hz");
    EXPECT_EQ(dialog->rateSelector->GetString(13), "192000Hz");

    const encoding::SoundExport settings = dialog->GetSettings();
    EXPECT_EQ(settings.format, AudioFormat::kWav);
    EXPECT_EQ(settings.rate, 0);
    EXPECT_FALSE(settings.normalizer.Active());
    EXPECT_FALSE(dialog->loudnessField->IsEnabled());
    EXPECT_EQ(dialog->loudnessField->GetValue(), -16);

    // Ticking the box enables the field and sets the target.
    dialog->loudnessCheck->SetValue(true);
    // SetValue alone raises no checkbox event, so the event is built and sent by hand to reach the
    // dialog's handler. The handler enables the loudness field.
    wxCommandEvent tick(wxEVT_CHECKBOX, dialog->loudnessCheck->GetId());
    tick.SetEventObject(dialog->loudnessCheck);
    tick.SetInt(1);
    dialog->loudnessCheck->ProcessWindowEvent(tick);
    EXPECT_TRUE(dialog->loudnessField->IsEnabled());
    EXPECT_TRUE(dialog->GetSettings().normalizer.Active());
    dialog->Destroy();
  }
}

TEST(ExportFormatDialog, ARateTheFormatCannotTakeIsExplainedWithTheOffersItTakes) {
  const struct {
    int format, rate;  // entries of the selectors
    const wchar_t* english;
    const wchar_t* japanese;
  } cases[] = {
      {3, 8, L"Opus takes only 8000, 12000, 16000, 24000 or 48000 Hz.",
       L"Opusで出力できるのは8000, 12000, 16000, 24000, 48000 Hzだけです。"},
      {4, 11, L"MP3 takes only 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 or 48000 Hz.",
       L"MP3で出力できるのは8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 "
       L"Hzだけです。"},
      {4, 13, L"MP3 takes only 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 or 48000 Hz.",
       nullptr},
      {4, 9, nullptr, nullptr},  // 48000 Hz
      {3, 0, nullptr, nullptr},  // as built: resampled for Opus
      {1, 13, nullptr, nullptr},
      {0, 1, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.rate);
    // RateRefusal receives Hz, not the selector entry. For example, format 3 with entry 8 becomes
    // 44100 Hz, which is outside Opus's list.
    const int rate = ExportFormatDialog::SettingsFor(c.format, c.rate, false, 0).rate;
    {
      guitest::ScopedLanguage english(texts::kEnglish);
      EXPECT_EQ(ExportFormatDialog::RateRefusal(c.format, rate),
                c.english ? wxString(c.english) : wxString());
    }
    // Only cases that give a Japanese text check it. An English-only case still checks that the
    // English refusal is present.
    if (c.japanese) {
      guitest::ScopedLanguage japanese(texts::kJapanese);
      EXPECT_EQ(ExportFormatDialog::RateRefusal(c.format, rate), wxString(c.japanese));
    }
  }
}

TEST(ExportFormatDialog, OkWithARateTheFormatCannotTakeExplainsAndStaysOpen) {
  for (const int format : {3, 4}) {  // Opus, MP3
    auto* dialog = new ExportFormatDialog(nullptr);
    dialog->formatSelector->SetSelection(format);
    // At 96000 Hz, the rate exceeds every rate Opus and MP3 accept, so both passes are refused.
    dialog->rateSelector->SetSelection(11);  // 96000 Hz
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog);
    // Ending a dialog that is not modal would assert: the refusal returns before that.
    wxTEST_DIALOG(dialog->ProcessWindowEvent(ok), wxExpectModal<wxMessageDialog>(wxID_OK));
    dialog->Destroy();
  }
}

}  // namespace
