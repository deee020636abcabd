/*
 * Holds every bilingual text and the process-wide language choice that Tr uses to pick between the
 * two columns of an entry. SetLanguageIndex lets only 0 or 1 into g_languageIndex, so each Tr call
 * can index text[0] or text[1] directly. The wave type, bit depth and sample rate labels are built
 * during compilation. ShortText spells each name, or each number and unit, into a fixed wide
 * buffer, and Pointers turns the resulting static arrays into the pointer arrays the header
 * declares. Dialogs fill their lists from those arrays with no work at start-up.
 */
#include "ui/TextTables.h"

#include <cstddef>
#include <utility>

// The project's version, "1.2.3", from the build (ui/CMakeLists.txt).
#ifndef KESTRUNE_VERSION
#error "KESTRUNE_VERSION must come from the build"
#endif
// Two macro levels make KESTRUNE_VERSION expand to its string before L is pasted on; pasting in
// one step would form the single token LKESTRUNE_VERSION instead of a wide literal.
#define KESTRUNE_WIDE_TEXT(text) L##text
#define KESTRUNE_WIDE(text) KESTRUNE_WIDE_TEXT(text)

namespace texts {

namespace {
// Starts as English, so texts read before SetLanguageIndex is called come out in English; only
// SetLanguageIndex changes it.
int g_languageIndex = kEnglish;

// A short wide text made when compiled, from an ASCII name or a number and a unit.
struct ShortText {
  // Sixteen wide characters include the terminating zero, so a text holds at most fifteen
  // characters.
  static constexpr std::size_t kCapacity = 16;
  // Zero-initialised, so the text is terminated even before anything is added and the unused tail
  // stays zero.
  wchar_t text[kCapacity] = {};
  std::size_t length = 0;

  constexpr void Add(wchar_t c) {
    // Too long a text stops the compilation here (a constant expression cannot go past the end).
    text[length] = c;
    ++length;
    // Writing the terminator after each character keeps text valid at every step; "11025Hz" has
    // length 7 and a zero at index 7.
    text[length] = 0;
  }
  constexpr void Add(const char* ascii) {
    while (*ascii != 0) Add(static_cast<wchar_t>(*ascii++));
  }
  // The recursion writes the most significant digit first: 11025 calls down to 1, writes '1', then
  // on the way back writes '1', '0', '2', '5'. Zero writes "0", since the recursion starts only at
  // 10. The digit arithmetic is meant for values of zero and above.
  constexpr void AddNumber(int value) {
    if (value >= 10) AddNumber(value / 10);
    Add(static_cast<wchar_t>(L'0' + value % 10));
  }
};

// The comma fold runs in index order, so each entry gets its number and then its unit before the
// next entry starts; each value is converted to int first.
template <typename T, std::size_t N, std::size_t... I>
constexpr std::array<ShortText, N> NumberTexts(const std::array<T, N>& values, const char* unit,
                                               std::index_sequence<I...>) {
  std::array<ShortText, N> texts{};
  ((texts[I].AddNumber(static_cast<int>(values[I])), texts[I].Add(unit)), ...);
  return texts;
}

// "11025Hz" for each value.
template <typename T, std::size_t N>
constexpr std::array<ShortText, N> NumberTexts(const std::array<T, N>& values, const char* unit) {
  // make_index_sequence<N> supplies the indexes 0 to N-1 that the overload above expands over.
  return NumberTexts(values, unit, std::make_index_sequence<N>());
}

// The index sequence chooses which names are copied, each into the ShortText at the same position.
template <std::size_t N, std::size_t... I>
constexpr std::array<ShortText, N> AsciiTexts(const char* const (&names)[N],
                                              std::index_sequence<I...>) {
  std::array<ShortText, N> texts{};
  (texts[I].Add(names[I]), ...);
  return texts;
}

template <std::size_t N, std::size_t... I>
constexpr std::array<const wchar_t*, N> Pointers(const std::array<ShortText, N>& texts,
                                                 std::index_sequence<I...>) {
  // The pointers point into the ShortText array that is passed in, so the arrays given here must
  // have static storage, as the namespace-scope constants below do, for the pointers to stay
  // valid.
  return {texts[I].text...};
}

template <std::size_t N>
constexpr std::array<const wchar_t*, N> Pointers(const std::array<ShortText, N>& texts) {
  return Pointers(texts, std::make_index_sequence<N>());
}

// Being constexpr, a wave type name longer than fifteen characters stops the build instead of
// overflowing at run time.
constexpr auto kWaveTypeTexts =
    AsciiTexts(noise::kWaveTypeNames, std::make_index_sequence<noise::kWaveTypeCount>());
constexpr auto kBitDepthTexts = NumberTexts(gmxio::BuildQuality::kBits, "bit");
constexpr auto kSampleRateTexts = NumberTexts(gmxio::BuildQuality::kRates, "Hz");

}  // namespace

int LanguageIndex() {
  return g_languageIndex;
}

void SetLanguageIndex(int index) {
  // Any index other than kJapanese, such as 2 or -1, becomes English, which keeps every Tr lookup
  // inside the two-element text array.
  g_languageIndex = (index == kJapanese) ? kJapanese : kEnglish;
}

wxString Tr(const BilingualText& entry) {
  return wxString(entry.text[g_languageIndex]);
}

// Example: "bell.gralmix" with saved false gives "bell.gralmix(unsaved) - Kestrune" in English. No
// space is inserted before the unsaved text, and a saved design gives "bell.gralmix - Kestrune".
wxString ComposeWindowTitle(const wxString& documentName, bool saved) {
  wxString title = documentName;
  if (!saved) title += Tr(kTitleUnsaved);
  title += kTitleSuffix;
  return title;
}

// Menus.
const BilingualText kMenuFile = {{L"&File", L"ファイル(&F)"}};
const BilingualText kMenuEdit = {{L"&Edit", L"編集(&E)"}};
const BilingualText kMenuSetting = {{L"&Setting", L"設定(&S)"}};
const BilingualText kMenuHelp = {{L"&Help", L"ヘルプ(&H)"}};
const BilingualText kMenuOpen = {{L"&Open\tCtrl+O", L"読み込み(&L)\tCtrl+O"}};
const BilingualText kMenuMultiOpen = {
    {L"&Multi Open to History\tCtrl+M", L"履歴に複数読み込み(&N)\tCtrl+M"}};
const BilingualText kMenuSave = {{L"&Save\tCtrl+S", L"上書き保存(&S)\tCtrl+S"}};
const BilingualText kMenuSaveAs = {
    {L"Save &As\tShift+Ctrl+S", L"名前をつけて保存(&A)\tShift+Ctrl+S"}};
const BilingualText kMenuExport = {{L"&Export\tCtrl+E", L"wav出力(&E)\tCtrl+E"}};
const BilingualText kMenuExportFormat = {
    {L"Export in &Format...\tShift+Ctrl+E", L"形式を選んで出力(&F)...\tShift+Ctrl+E"}};
const BilingualText kMenuNew = {{L"&New\tCtrl+N", L"新規作成(&N)\tCtrl+N"}};
const BilingualText kMenuExit = {{L"E&xit\tAlt+F4", L"終了(&X)\tAlt+F4"}};
const BilingualText kMenuUndo = {{L"&Undo\tCtrl+Z", L"元に戻す(&U)\tCtrl+Z"}};
const BilingualText kMenuRedo = {{L"Re&do\tCtrl+Shift+Z", L"やり直し(&D)\tCtrl+Shift+Z"}};
const BilingualText kMenuLayerCopy = {{L"&Layer Copy", L"レイヤーコピー(&C)"}};
const BilingualText kMenuLayerPaste = {{L"&Layer Paste", L"レイヤー貼り付け(&P)"}};
const BilingualText kMenuRandom = {{L"&Random", L"ランダム(&R)"}};
const BilingualText kMenuHistory = {{L"&History", L"履歴(&H)"}};
const BilingualText kMenuEraseHistory = {{L"&Erase History", L"履歴の消去(&E)"}};
const BilingualText kMenuBuildQuality = {{L"&Build Quality", L"ビルド品質(&B)"}};
const BilingualText kMenuVersionInformation = {{L"&Version Information", L"バージョン情報(&V)"}};

// Main window labels.
const BilingualText kViewMain = {{L"[Main]", L"[メイン波形]"}};
const BilingualText kViewFm = {{L"[FM]", L"[周波数変調]"}};
const BilingualText kViewVolume = {{L"[Volume]", L"[音量]"}};
const BilingualText kLabelType = {{L"Type", L"種類"}};
const BilingualText kCheckReverse = {{L"Reverse", L"逆転"}};
const BilingualText kLabelFrequency = {{L"Frequency(Hz)", L"周波数(Hz)"}};
const BilingualText kLabelVolume = {{L"Volume(%)", L"音量(%)"}};
const BilingualText kLabelOffset = {{L"Offset(%)", L"ずれ(%)"}};
const BilingualText kViewEnvelope = {{L"[Envelope]", L"[エンベロープ]"}};
const BilingualText kLabelSeconds = {{L"sec", L"秒"}};
const BilingualText kLabelPercent = {{L"%", L"%"}};
const BilingualText kLabelPan = {{L"Pan[L-R](%)", L"パン[L-R](%)"}};
const BilingualText kCheckLayerEnable = {{L"Layer Enable", L"レイヤーOn"}};
const BilingualText kTabLayer = {{L"Layer", L"レイヤー"}};
const BilingualText kLabelLength = {{L"Length(sec)", L"音の長さ(秒)"}};
// The Japanese build texts use the full-width ampersand.
const BilingualText kCheckAutoBuild = {{L"Auto Build+Play", L"自動ビルド＆再生"}};
const BilingualText kButtonBuildPlay = {{L"Build+Play", L"ビルド＆再生"}};
const BilingualText kViewResult = {{L"[Result]", L"[最終出力]"}};
const BilingualText kLabelEnvelopePoint = {{L"Point", L"ポイント"}};

// The switch has no default, so a FieldText enumerator left out of it draws a compiler warning.
// The final nullptr covers only values that no enumerator names.
const BilingualText* FieldLabel(noise::FieldText text) {
  using noise::FieldText;
  switch (text) {
    case FieldText::Length:
      return &kLabelLength;
    case FieldText::LayerEnable:
      return &kCheckLayerEnable;
    case FieldText::Pan:
      return &kLabelPan;
    case FieldText::EnvelopePoint:
      return &kLabelEnvelopePoint;
    case FieldText::Seconds:
      return &kLabelSeconds;
    case FieldText::Percent:
      return &kLabelPercent;
    case FieldText::WaveType:
      return &kLabelType;
    case FieldText::Reverse:
      return &kCheckReverse;
    case FieldText::Frequency:
      return &kLabelFrequency;
    case FieldText::Volume:
      return &kLabelVolume;
    case FieldText::Offset:
      return &kLabelOffset;
  }
  return nullptr;
}

// File commands, messages, the title.
const BilingualText kDialogOpenTitle = {{L"Select *.gralmix", L"ファイルを開く"}};
const BilingualText kDialogSaveAsTitle = {{L"Save", L"ファイルを保存"}};
const BilingualText kDialogExportTitle = {{L"Export wave", L"waveファイルを出力"}};
const BilingualText kMessageSaveChanges = {
    {L"The parameters have been changed. Save?", L"パラメータが変更されています。保存しますか？"}};
const BilingualText kMessageReadFailure = {
    {L"Failed to read the file.", L"ファイルの読み込みに失敗しました。"}};
const BilingualText kMessageWriteFailure = {
    {L"Failed to write the file.", L"ファイルの書き込みに失敗しました。"}};
const BilingualText kCaptionError = {{L"Error", L"エラー"}};
const BilingualText kMessageRecover = {
    {L"Kestrune did not end normally last time. Bring back the design that was being edited?",
     L"前回Kestruneは正常に終了しませんでした。編集中だった音を復元しますか？"}};
const BilingualText kCaptionRecover = {{L"Recovery", L"復元"}};
const BilingualText kMessageRecoveryUnreadable = {
    {L"A design left behind by an earlier run could not be read. The file was kept where it is:",
     L"前回の実行で残された音を読み込めませんでした。ファイルは次の場所にそのまま残してあります"
     L"："}};
const BilingualText kReasonNotADesignFileName = {
    {L"not a design file (its name does not end in .gralmix)",
     L"音のファイルではありません（名前が .gralmix で終わっていません）"}};
const BilingualText kUntitled = {{L"untitled", L"無題"}};
const BilingualText kTitleUnsaved = {{L"(unsaved)", L"(未保存)"}};

// Build quality dialog.
const BilingualText kQualityTitle = {{L"Build Quality", L"ビルド品質"}};
const BilingualText kQualityChannel = {{L"Channel ", L"チャンネル "}};
const BilingualText kQualityBits = {{L"Bit/Sample ", L"サンプル情報量 "}};
const BilingualText kQualityRate = {{L"Samples/Sec ", L"秒間サンプル数 "}};
const BilingualText kButtonOk = {{L"Ok", L"OK"}};
const BilingualText kButtonCancel = {{L"Cancel", L"キャンセル"}};

// Export in Format.
const BilingualText kExportFormatTitle = {{L"Export in Format", L"形式を選んで出力"}};
const BilingualText kExportFormatLabel = {{L"Format ", L"形式 "}};
const BilingualText kExportRateLabel = {{L"Samples/Sec ", L"秒間サンプル数 "}};
const BilingualText kExportRateAsBuilt = {{L"As built", L"ビルドのまま"}};
const BilingualText kExportLoudness = {{L"Loudness (LUFS) ", L"ラウドネス(LUFS) "}};
const BilingualText kExportFileTitle = {{L"Export sound", L"音声ファイルを出力"}};
const BilingualText kMessageExportFailure = {
    {L"Failed to export the sound.", L"音声ファイルの出力に失敗しました。"}};
const BilingualText kMessageExportHeld = {
    {L"The sound was exported, but it does not reach the loudness target.",
     L"音声ファイルを出力しましたが、目標のラウドネスには届いていません。"}};
// A format's name, then the rates it takes, joined by kRateListSeparator and kRateListLast.
const BilingualText kMessageFormatRates = {
    {L"%s takes only %s Hz.", L"%sで出力できるのは%s Hzだけです。"}};
// The rate list is built from these two pieces. In English, three rates come out as "first, second
// or third"; the Japanese entry joins the last rate with the same separator as the others.
const BilingualText kRateListSeparator = {{L", ", L", "}};
const BilingualText kRateListLast = {{L" or ", L", "}};

// Translated, so written out: in the order of gmxio::BuildQuality::kChannels.
static_assert(gmxio::BuildQuality::kChannels.size() == 2 &&
                  gmxio::BuildQuality::kChannels[0] == gmxio::GMXCHANNEL_MONO &&
                  gmxio::BuildQuality::kChannels[1] == gmxio::GMXCHANNEL_STEREO,
              "the channel names follow the build quality's channel list");
// Rows follow the Language enum (0 English, 1 Japanese) and columns follow
// BuildQuality::kChannels. The static_assert above fails the build if that list changes order or
// size.
const wchar_t* const kChannelNames[2][gmxio::BuildQuality::kChannels.size()] = {
    {L"Monoral", L"Stereo"}, {L"モノラル", L"ステレオ"}};

// Version information dialog.
const BilingualText kVersionTitle = {{L"Version Information", L"バージョン情報"}};
// The same in both languages, with the project's version.
#define KESTRUNE_VERSION_TEXT \
  L"Kestrune Ver." KESTRUNE_WIDE(KESTRUNE_VERSION) L"\nAn editor for synthesized sound effects"
// The same text is placed in both slots, so Tr returns it whatever the language. With
// KESTRUNE_VERSION "1.2.3", the first line reads "Kestrune Ver.1.2.3".
const BilingualText kVersionText = {{KESTRUNE_VERSION_TEXT, KESTRUNE_VERSION_TEXT}};
const BilingualText kVersionKitBefore = {
    {L"This software uses", L"このソフトウェアは波形の生成に"}};
const BilingualText kVersionKitAfter = {{L"for waveform generation.", L"を使っています。"}};
const BilingualText kVersionToolkit = {
    {L"This software uses\n\"wxWidgets\"\nfor GUI construction.",
     L"このソフトウェアはGUIの構築に\n\"wxWidgets\"\nを使っています。"}};

// History window.
const BilingualText kHistoryTitle = {{L"History", L"履歴"}};
const BilingualText kHistoryColumnId = {{L"ID", L"番号"}};
const BilingualText kHistoryColumnName = {{L"Name", L"名前"}};
const BilingualText kHistoryColumnTime = {{L"Time", L"時間"}};

// Random window.
const BilingualText kRandomTitle = {{L"Random", L"ランダム"}};
const BilingualText kRandomMain = {{L"Main", L"メイン波形"}};
const BilingualText kRandomFm = {{L"FM", L"周波数変調"}};
const BilingualText kRandomVolume = {{L"Volume", L"音量"}};
const BilingualText kRandomEnvelope = {{L"Envelope", L"エンベロープ"}};
const BilingualText kRandomPan = {{L"Pan", L"パン"}};
const BilingualText kRandomGenerate = {{L"Random", L"ランダム"}};
const BilingualText kRandomClose = {{L"Close", L"閉じる"}};
const BilingualText kRandomMutate = {{L"Mutate", L"変異"}};
const BilingualText kRandomMutateAmount = {{L"Mutation amount (0 to 1)", L"変異の量 (0～1)"}};
// The bound comes from the header's count of seven and seven entries are listed; a longer list
// would not compile.
const BilingualText kRandomCategories[kRandomCategoryCount] = {
    {{L"Pickup", L"ピックアップ"}},  {{L"Laser", L"レーザー"}}, {{L"Explosion", L"爆発"}},
    {{L"Powerup", L"パワーアップ"}}, {{L"Hit", L"ヒット"}},     {{L"Jump", L"ジャンプ"}},
    {{L"Blip", L"ブリップ"}}};

// Declared extern in the header, so these constexpr definitions keep external linkage and other
// files can read the compile-time pointers.
constexpr std::array<const wchar_t*, kWaveTypeNameCount> kWaveTypeNames = Pointers(kWaveTypeTexts);
constexpr std::array<const wchar_t*, gmxio::BuildQuality::kBits.size()> kBitDepthNames =
    Pointers(kBitDepthTexts);
constexpr std::array<const wchar_t*, gmxio::BuildQuality::kRates.size()> kSampleRateNames =
    Pointers(kSampleRateTexts);

const wchar_t* const kProgramTitle = L"Kestrune";
const wchar_t* const kTitleSuffix = L" - Kestrune";
// "Layer" and 1 give "Layer1"; no separator is added between the text and the number.
const wchar_t* const kLayerTabFormat = L"%s%d";
// "untitled" and 2 give "<untitled2>", the form of name an untitled history entry carries.
const wchar_t* const kUntitledNameFormat = L"<%s%d>";
const wchar_t* const kDesignFilter = L"vorlak noise (*.gralmix)|*.gralmix";
const wchar_t* const kWaveFilter = L"wave file (*.wav)|*.wav";
// The names and filters share an index, so the entry a user picks in the format list selects its
// filter at the same position.
const wchar_t* const kExportFormatNames[kExportFormatCount] = {L"WAV", L"FLAC", L"Ogg Vorbis",
                                                               L"Opus", L"MP3"};
const wchar_t* const kExportFormatFilters[kExportFormatCount] = {
    L"wave file (*.wav)|*.wav", L"FLAC file (*.flac)|*.flac", L"Ogg Vorbis file (*.ogg)|*.ogg",
    L"Opus file (*.opus)|*.opus", L"MP3 file (*.mp3)|*.mp3"};
const wchar_t* const kDesignExtension = L".gralmix";
const wchar_t* const kWaveExtension = L".wav";
const wchar_t* const kDroppedExtension = L"gralmix";
const wchar_t* const kSaveQuestionCaption = L"?";
const wchar_t* const kHistorySampleLine = L"[99999][kestrune.gralmix][99:99:99][hoge]";
const wchar_t* const kHistoryIdSample = L"9999999";
const wchar_t* const kHistoryNameSample = L"kestrune.gralmix";
const wchar_t* const kHistoryTimeSample = L"99:99:99:00";
// Each field is padded to two digits, so 9, 5 and 3 give "09:05:03", the HH:MM:SS shape a history
// entry's time is checked against.
const wchar_t* const kHistoryTimeFormat = L"%02d:%02d:%02d";
const wchar_t* const kHistoryIdFormat = L"%d";
const wchar_t* const kHistorySavedMark = L"*";
// A zoom of 4 frames per pixel column reads "zoom:1/4".
const wchar_t* const kZoomFormat = L"zoom:1/%d";
// One decimal place: 1.5 gives "1.5" and 2 gives "2.0".
const wchar_t* const kSecondsFormat = L"%1.1f";
const wchar_t* const kOctaveFormat = L"%d";

}  // namespace texts
