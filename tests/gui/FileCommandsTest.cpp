// The file commands, dropped files, the close request, the history window and
// the settings file on the real main window, each test in a temporary current
// folder. File dialogs and message boxes are answered by the expectations
// below, which also record what the program showed.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/regex.h>
#include <wx/weakref.h>

#include "tests/gui/BuildQualityAnswer.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/MainWindowControls.h"

#include "app/KSTRApp.h"
#include "app/MainFrame.h"
#include "controls/EnvelopeMonitor.h"
#include "controls/MiniSpinCtrlDouble.h"
#include "controls/ResultMonitor.h"
#include "controls/SoundKeyboard.h"
#include "controls/WaveformController.h"
#include "files/FileSystemCalls.h"
#include "session/DesignRecovery.h"
#include "tests/playback/RecordingAudioDevice.h"
#include "ui/ControlIds.h"
#include "ui/TextTables.h"
#include "windows/ExportFormatDialog.h"
#include "windows/HistoryFrame.h"
#include "windows/HistoryListCtrl.h"
#include "windows/RandomFrame.h"

namespace {

using namespace guitest::mainwindow;

using gmxio::GralmixSound;

// What a file dialog or message box showed.
struct Shown {
  wxString title;      // file dialog title or message box caption
  wxString text;       // file name proposed, or the message
  wxString directory;  // file dialogs
  wxString wildcard;
  long style = 0;
  wxString name;
};

class FileAnswer : public wxExpectModalBase<wxFileDialog, FileAnswer> {
 public:
  FileAnswer(const wxString& path, int id, Shown* shown) : path_(path), id_(id), shown_(shown) {}

 protected:
  int OnInvoked(wxFileDialog* dialog) const override {
    if (shown_ != nullptr)
      *shown_ = {dialog->GetMessage(),
                 dialog->HasFlag(wxFD_MULTIPLE) ? wxString() : dialog->GetFilename(),
                 dialog->GetDirectory(),
                 dialog->GetWildcard(),
                 dialog->GetWindowStyle(),
                 dialog->GetName()};
    // Only the toolkit's own record of the choice: the native widget, never shown, is left alone.
    if (!path_.empty()) dialog->wxFileDialogBase::SetPath(path_);
    return id_;
  }

 private:
  wxString path_;
  int id_;
  Shown* shown_;
};

class MessageAnswer : public wxExpectModalBase<wxMessageDialog, MessageAnswer> {
 public:
  MessageAnswer(int id, Shown* shown) : id_(id), shown_(shown) {}

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override {
    if (shown_ != nullptr) {
      shown_->title = dialog->GetCaption();
      shown_->text = dialog->GetMessage();
      shown_->style = dialog->GetMessageDialogStyle();
    }
    return id_;
  }

 private:
  int id_;
  Shown* shown_;
};

// Answers a message box after running an action while the box is open.
class MessageAnswerAfter : public wxExpectModalBase<wxMessageDialog, MessageAnswerAfter> {
 public:
  MessageAnswerAfter(int id, std::function<void()> action) : id_(id), action_(std::move(action)) {}

 protected:
  int OnInvoked(wxMessageDialog*) const override {
    action_();
    return id_;
  }

 private:
  int id_;
  std::function<void()> action_;
};

std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A design with `layers` enabled sine layers of the given frequency.
GralmixSound Design(int layers, double frequency = 440.0) {
  GralmixSound sound;
  sound.sampleCount = 4410;
  for (int layer = 0; layer < layers; ++layer) {
    sound.layerEnabled[layer] = true;
    sound.layers[layer].main = {1, false, frequency * (layer + 1), 100.0, 0.0};
  }
  return sound;
}

// A disk that takes no more bytes while it lives, as a full one would.
class ScopedFullDisk {
 public:
  ScopedFullDisk() {
    getrlimit(RLIMIT_FSIZE, &old_);
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old_;
    tiny.rlim_cur = 8;
    setrlimit(RLIMIT_FSIZE, &tiny);
  }
  ~ScopedFullDisk() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, handler_);
  }

 private:
  rlimit old_{};
  void (*handler_)(int) = nullptr;
};

// The toolkit's error log while it lives: the messages, one per line, instead of a box.
class LogCapture : public wxLog {
 public:
  explicit LogCapture(wxString& messages) : messages_(messages) {
    messages_.clear();
    previous_ = wxLog::SetActiveTarget(this);
  }
  ~LogCapture() override { wxLog::SetActiveTarget(previous_); }

 protected:
  void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override {
    if (!messages_.empty()) messages_ += "\n";
    messages_ += message;
  }

 private:
  wxString& messages_;
  wxLog* previous_ = nullptr;
};

class FileCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = folder.path(); }
  void TearDown() override {
    if (frame) frame->Destroy();
    guitest::ProcessPendingEvents();
  }

  // Builds the main window (reading the settings) and runs its first idle pass.
  void Start() {
    frame = new MainFrame("Kestrune");
    Idle();
  }
  static void Idle() { wxTheApp->ProcessIdle(); }
  void Menu(int id) { guitest::ChooseMenu(frame, id); }
  // An edit that is built, so the design is unsaved.
  void EditAndBuild(int wave = 2) {
    UserChooses(WaveTypeSelector(frame, 0), wave);
    UserSets(LayerEnableCheck(frame, 0), true);
    frame->RequestActions(MainFrame::BuildIfChanged);
    Idle();
    Idle();
    ASSERT_FALSE(frame->IsSaved());
  }
  // Files dropped on a window of the main window (the frame itself by default).
  void Drop(const std::vector<wxString>& paths, wxWindow* target = nullptr) {
    auto* files = new wxString[paths.size()];
    for (std::size_t i = 0; i < paths.size(); ++i) files[i] = paths[i];
    wxDropFilesEvent event(wxEVT_DROP_FILES, static_cast<int>(paths.size()), files);
    (target != nullptr ? target : frame.get())->ProcessWindowEvent(event);
  }
  // An edit that is not built.
  void EditWithoutBuilding(int wave) {
    UserChooses(WaveTypeSelector(frame, 0), wave);
    UserSets(LayerEnableCheck(frame, 0), true);
    Idle();
  }
  std::string WriteDesign(const std::string& name, const GralmixSound& design) {
    const std::string path = dir + "/" + name;
    GralmixSound copy = design;
    EXPECT_TRUE(copy.Save(path));
    return path;
  }
  // Rows of the history list from top to bottom as "id name".
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    wxListCtrl* list = frame->HistoryWindow()->list;
    for (long row = 0; row < list->GetItemCount(); ++row)
      rows.push_back(wxString::Format("%ld %s", static_cast<long>(list->GetItemData(row)),
                                      list->GetItemText(row, 1))
                         .utf8_string());
    return rows;
  }
  void SelectRow(long row) {
    frame->HistoryWindow()->list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
  void SelectEntry(long id) {
    wxListCtrl* list = frame->HistoryWindow()->list;
    for (long row = 0; row < list->GetItemCount(); ++row)
      if (static_cast<long>(list->GetItemData(row)) == id) return SelectRow(row);
    ADD_FAILURE() << "no row for entry " << id;
  }
  std::size_t HistorySize() const { return frame->HistoryWindow()->entries.size(); }

  guitest::ScopedTempCurrentFolder folder;
  std::string dir;
  guitest::ScopedRecordingAudio audio;
  gmxio::AudioDeviceLog& log = audio.log;
  wxWeakRef<MainFrame> frame;
};

TEST_F(FileCommandsTest, OpenTakesAGoodFileAndLeavesEverythingAsItWasOnABadOne) {
  // The working folder, where the file dialogs start, is not the files' folder.
  std::ofstream(dir + "/settings.ini", std::ios::binary) << "workdir=/\r\n";
  Start();
  const GralmixSound design = Design(2, 330.0);
  const std::string good = WriteDesign("bell.gralmix", design);
  std::ofstream(dir + "/notdesign.gralmix") << "this is not a design";
  // The magic and the version, then a sample count whose first byte says that more follow.
  std::ofstream(dir + "/truncated.gralmix", std::ios::binary)
      << std::string("GRALMIX-\x62\x03\x33\x01\x80", 13);

  // The message keeps its text and says why, in the command line's words.
  const struct {
    const char* file;
    const char* message;
  } bads[] = {
      {"notdesign.gralmix", "Failed to read the file.\nnot a design file"},
      {"truncated.gralmix", "Failed to read the file.\nthe file ends inside a value"},
      {"missing.gralmix",
       "Failed to read the file.\ncannot read the file (No such file or directory)"},
  };
  for (const auto& bad : bads) {
    SCOPED_TRACE(bad.file);
    EditAndBuild();
    const GralmixSound before = frame->EditedDesign();
    const wxString folderBefore = frame->WorkFolder();
    Shown shown;
    wxTEST_DIALOG(Menu(wxID_OPEN), MessageAnswer(wxID_NO, nullptr),
                  FileAnswer(dir + "/" + bad.file, wxID_OK, nullptr),
                  MessageAnswer(wxID_OK, &shown));
    EXPECT_EQ(shown.title, "Error");
    EXPECT_EQ(shown.text, bad.message);
    Idle();
    EXPECT_TRUE(GralmixSound::SameDesign(frame->EditedDesign(), before));
    EXPECT_EQ(frame->GetTitle(), "<untitled1>(unsaved) - Kestrune");
    EXPECT_EQ(frame->WorkFolder(), folderBefore);
  }

  Shown dialog;
  wxTEST_DIALOG(Menu(wxID_OPEN), MessageAnswer(wxID_NO, nullptr),
                FileAnswer(good, wxID_OK, &dialog));
  EXPECT_EQ(dialog.title, "Select *.gralmix");
  EXPECT_EQ(dialog.directory, "/");
  EXPECT_EQ(dialog.text, "");
  EXPECT_EQ(dialog.wildcard, "vorlak noise (*.gralmix)|*.gralmix");
  EXPECT_EQ(dialog.style & (wxFD_OPEN | wxFD_CHANGE_DIR | wxFD_MULTIPLE),
            wxFD_OPEN | wxFD_CHANGE_DIR);
  EXPECT_EQ(frame->PendingActions(), unsigned(MainFrame::ForceBuild | MainFrame::MarkSaved));
  Idle();
  Idle();
  EXPECT_TRUE(GralmixSound::SameDesign(frame->EditedDesign(), design));
  EXPECT_EQ(frame->DocumentName(), "bell.gralmix");
  EXPECT_EQ(frame->WorkFolder(), dir);
  EXPECT_EQ(frame->GetTitle(), "bell.gralmix - Kestrune");
  EXPECT_EQ(Rows().front(), wxString::Format("%zu *bell.gralmix", HistorySize() - 1));
}

TEST_F(FileCommandsTest, SaveOfAnUntitledDesignGoesThroughSaveAsAndSaveRewritesTheSameFile) {
  Start();
  EditAndBuild();
  Shown shown;
  wxTEST_DIALOG(EXPECT_FALSE(frame->SaveDesign()), FileAnswer("", wxID_CANCEL, &shown));
  EXPECT_EQ(shown.title, "Save");
  EXPECT_EQ(shown.text, "untitled1.gralmix");
  EXPECT_EQ(shown.directory, dir);
  EXPECT_EQ(shown.style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR),
            wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
  EXPECT_FALSE(frame->IsSaved());
  EXPECT_EQ(HistorySize(), 1u);  // the build's entry only

  std::filesystem::create_directory(dir + "/sub");
  const std::string path = dir + "/sub/bell.gralmix";
  wxTEST_DIALOG(EXPECT_TRUE(frame->SaveDesign()), FileAnswer(path, wxID_OK, nullptr));
  EXPECT_TRUE(frame->IsSaved());
  EXPECT_EQ(frame->DocumentName(), "bell.gralmix");
  EXPECT_EQ(frame->WorkFolder(), dir + "/sub");
  GralmixSound reread;
  reread.Load(path);
  EXPECT_TRUE(GralmixSound::SameDesign(reread, frame->EditedDesign()));
  EXPECT_EQ(Rows().front(), "1 *bell.gralmix");

  // A named design: Save writes the same file again, without a dialog.
  EditAndBuild(3);
  EXPECT_TRUE(frame->SaveDesign());
  reread = GralmixSound();
  reread.Load(path);
  EXPECT_EQ(reread.layers[0].main.type, 3);
  Idle();
  EXPECT_EQ(frame->GetTitle(), "bell.gralmix - Kestrune");
}

TEST_F(FileCommandsTest, AWriteThatFailsIsReportedAndLeavesTheDesignUnsavedAndTheOldFileIntact) {
  Start();
  const std::string path = WriteDesign("bell.gralmix", Design(1));
  ASSERT_TRUE(frame->OpenDesignFile(path));
  Idle();
  EditAndBuild();
  const std::string old = Slurp(path);
  const std::size_t entries = HistorySize();

  // Save of the named design and Save As onto the same file, on a disk that takes no more bytes.
  const struct {
    const char* what;
    bool saveAs;
  } cases[] = {{"Save", false}, {"Save As", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Shown shown;
    bool ok = true;
    {
      ScopedFullDisk full;
      if (c.saveAs) {
        wxTEST_DIALOG(ok = frame->SaveDesignAs(), FileAnswer(path, wxID_OK, nullptr),
                      MessageAnswer(wxID_OK, &shown));
      } else {
        wxTEST_DIALOG(ok = frame->SaveDesign(), MessageAnswer(wxID_OK, &shown));
      }
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(shown.title, "Error");
    EXPECT_EQ(shown.text, "Failed to write the file.\nFile too large");  // the system's reason
    EXPECT_FALSE(frame->IsSaved());
    EXPECT_EQ(frame->DocumentName(), "bell.gralmix");
    EXPECT_EQ(HistorySize(), entries);
    EXPECT_EQ(Slurp(path), old);
  }

  // The design's file in a folder that is gone.
  std::filesystem::create_directory(dir + "/gone");
  ASSERT_TRUE(frame->OpenDesignFile(WriteDesign("gone/bell.gralmix", Design(1))));
  Idle();
  EditAndBuild();
  std::filesystem::remove_all(dir + "/gone");
  Shown shown;
  wxTEST_DIALOG(EXPECT_FALSE(frame->SaveDesign()), MessageAnswer(wxID_OK, &shown));
  EXPECT_TRUE(shown.text.StartsWith("Failed to write the file."));
  EXPECT_FALSE(frame->IsSaved());

  // Closing through Save As that fails keeps the window open.
  {
    ScopedFullDisk full;
    wxTEST_DIALOG(frame->Close(), MessageAnswer(wxID_YES, nullptr),
                  FileAnswer(path, wxID_OK, nullptr), MessageAnswer(wxID_OK, nullptr));
  }
  guitest::ProcessPendingEvents();
  ASSERT_TRUE(frame);
  EXPECT_EQ(std::filesystem::file_size(dir + "/settings.ini"), 0u);
}

TEST_F(FileCommandsTest, ExportProposesANameFromTheDocumentNameAndWritesTheBuiltSound) {
  Start();
  const struct {
    const char* documentName;
    const char* proposed;
  } cases[] = {
      {"<untitled3>", "untitled3.wav"},
      {"bell.gralmix", "bell.wav"},
      {"abc", "abc.wav"},
      {"abcdefgh.gralmix", "abcdefgh.wav"},
      {"abcdefgh", ".wav"},
      // Untitled is "<...>" anywhere in the name: from the first "<" to the last ">" after it on
      // the same line.
      {"a<b>c<d>e", "b>c<d.wav"},
      {"x>y<z", "x>y<z.wav"},
      {"<a\nb>c<d>", "d.wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.documentName);
    EXPECT_EQ(MainFrame::ProposedWaveFileName(c.documentName), c.proposed);
  }
  EXPECT_EQ(MainFrame::ProposedDesignFileName("<untitled3>"), "untitled3.gralmix");
  EXPECT_EQ(MainFrame::ProposedDesignFileName("bell.gralmix"), "bell.gralmix");
  {
    guitest::ScopedLanguage japanese(texts::kJapanese);
    EXPECT_EQ(MainFrame::ProposedDesignFileName(
                  wxString::Format(texts::kUntitledNameFormat, texts::Tr(texts::kUntitled), 1)),
              wxString::FromUTF8("無題1.gralmix"));
  }

  ASSERT_TRUE(frame->OpenDesignFile(WriteDesign("bell.gralmix", Design(3))));
  Idle();
  Shown shown;
  const std::string wav = dir + "/out.wav";
  wxTEST_DIALOG(EXPECT_TRUE(frame->ExportWave()), FileAnswer(wav, wxID_OK, &shown));
  EXPECT_EQ(shown.title, "Export wave");
  EXPECT_EQ(shown.text, "bell.wav");
  EXPECT_EQ(shown.directory, "");
  EXPECT_EQ(shown.wildcard, "wave file (*.wav)|*.wav");
  EXPECT_EQ(shown.style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR),
            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  // The same bytes as a document of that design and quality exports.
  GralmixSound reference = Design(3);
  ASSERT_TRUE(reference.ExportWav(dir + "/reference.wav"));
  EXPECT_EQ(Slurp(wav), Slurp(dir + "/reference.wav"));
  EXPECT_TRUE(frame->IsSaved());
  EXPECT_EQ(HistorySize(), 1u);

  // A cancelled dialog writes nothing; a refused write is reported.
  wxTEST_DIALOG(EXPECT_FALSE(frame->ExportWave()), FileAnswer("", wxID_CANCEL, nullptr));
  ScopedFullDisk full;
  wxTEST_DIALOG(EXPECT_FALSE(frame->ExportWave()), FileAnswer(dir + "/full.wav", wxID_OK, nullptr),
                MessageAnswer(wxID_OK, nullptr));
}

TEST_F(FileCommandsTest, MultiOpenAndDroppedFilesFeedTheHistoryWithoutTouchingTheDesign) {
  Start();
  const std::string three = WriteDesign("three.gralmix", Design(3));
  const std::string one = WriteDesign("one.gralmix", Design(1));
  const std::string upper = WriteDesign("BELL.GRALMIX", Design(2));
  const std::string bell = WriteDesign("bell.gralmix", Design(2, 550.0));
  std::ofstream(dir + "/broken.gralmix") << "broken";
  std::ofstream(dir + "/notes.txt") << "notes";
  EditAndBuild();
  const GralmixSound before = frame->EditedDesign();
  frame->HistoryWindow()->EraseHistory();

  // The dialog (the toolkit's test hook cannot choose several files in it): cancelled, it
  // changes nothing; accepted, the history window shows.
  Shown shown;
  wxTEST_DIALOG(Menu(ctlid::kMultiOpen), FileAnswer("", wxID_CANCEL, &shown));
  EXPECT_EQ(shown.title, "Select *.gralmix");
  EXPECT_EQ(shown.directory, dir);
  EXPECT_EQ(shown.style & (wxFD_OPEN | wxFD_MULTIPLE | wxFD_CHANGE_DIR), wxFD_OPEN | wxFD_MULTIPLE);
  EXPECT_FALSE(frame->HistoryWindow()->IsShown());
  wxTEST_DIALOG(Menu(ctlid::kMultiOpen), FileAnswer("", wxID_OK, nullptr));
  EXPECT_TRUE(frame->HistoryWindow()->IsShown());
  EXPECT_TRUE(frame->GetMenuBar()->FindItem(ctlid::kHistory)->IsChecked());
  frame->HistoryWindow()->Hide();
  frame->GetMenuBar()->FindItem(ctlid::kHistory)->Check(false);

  struct Case {
    std::vector<wxString> files;
    std::vector<std::string> newRows;  // top first
    wxString skippedMessage;           // empty: no message
  };
  const Case cases[] = {
      {{three, one}, {"1 *one.gralmix", "0 *three.gralmix"}, ""},
      {{upper, bell},
       {"2 *bell.gralmix"},
       "Failed to read the file.\nBELL.GRALMIX: not a design file (its name does not end in "
       ".gralmix)"},
      {{dir + "/notes.txt", upper},
       {},
       "Failed to read the file.\nnotes.txt: not a design file (its name does not end in "
       ".gralmix)\nBELL.GRALMIX: not a design file (its name does not end in .gralmix)"},
      {{three, dir + "/broken.gralmix", dir + "/missing.gralmix", one},
       {"4 *one.gralmix", "3 *three.gralmix"},
       "Failed to read the file.\nbroken.gralmix: not a design file\nmissing.gralmix: cannot read "
       "the file (No such file or directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.front().utf8_string());
    const std::size_t before = HistorySize();
    Shown shown;
    if (c.skippedMessage.empty())
      Drop(c.files);
    else
      wxTEST_DIALOG(Drop(c.files), MessageAnswer(wxID_OK, &shown));
    EXPECT_EQ(shown.text, c.skippedMessage);
    ASSERT_EQ(HistorySize(), before + c.newRows.size());
    const std::vector<std::string> rows = Rows();
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + c.newRows.size()), c.newRows);
    EXPECT_TRUE(frame->HistoryWindow()->IsShown());  // even when nothing was added
  }
  // Each file went into a fresh document.
  EXPECT_EQ(frame->HistoryWindow()->entries[0].sound.layerEnabled,
            (std::array<bool, 4>{true, true, true, false}));
  EXPECT_EQ(frame->HistoryWindow()->entries[1].sound.layerEnabled,
            (std::array<bool, 4>{true, false, false, false}));
  // The edited design, its name and its mark are untouched; nothing was played.
  Idle();
  EXPECT_TRUE(GralmixSound::SameDesign(frame->EditedDesign(), before));
  EXPECT_EQ(frame->GetTitle(), "<untitled1>(unsaved) - Kestrune");
  EXPECT_EQ(frame->WorkFolder(), dir);

  // No file: nothing. One file that is not a design: the question, then why it was not opened.
  Drop({});
  Shown question, notOpened;
  wxTEST_DIALOG(Drop({dir + "/notes.txt"}), MessageAnswer(wxID_NO, &question),
                MessageAnswer(wxID_OK, &notOpened));
  EXPECT_EQ(notOpened.text,
            "Failed to read the file.\nnotes.txt: not a design file (its name "
            "does not end in .gralmix)");
  EXPECT_EQ(question.text, "The parameters have been changed. Save?");
  EXPECT_EQ(question.title, "?");
  EXPECT_EQ(question.style & (wxYES_NO | wxCANCEL | wxNO_DEFAULT),
            wxYES_NO | wxCANCEL | wxNO_DEFAULT);
  EXPECT_EQ(frame->PendingActions(), 0u);
  // One design file: opened after the question.
  wxTEST_DIALOG(Drop({wxString(bell)}), MessageAnswer(wxID_NO, nullptr));
  EXPECT_EQ(frame->DocumentName(), "bell.gralmix");
}

TEST_F(FileCommandsTest, FilesFromTheCommandLineAreHandledAsDroppedFiles) {
  Start();
  const std::string one = WriteDesign("one.gralmix", Design(1));
  const std::string three = WriteDesign("three.gralmix", Design(3));
  std::ofstream(dir + "/notes.txt") << "notes";
  frame->HistoryWindow()->EraseHistory();
  const auto files = [](std::initializer_list<wxString> paths) {
    wxArrayString array;
    for (const wxString& path : paths) array.Add(path);
    return array;
  };

  // Several: each goes to the history, the design stays.
  KSTRApp::OpenAsDropped(frame, files({one, three}));
  ASSERT_EQ(HistorySize(), 2u);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 *three.gralmix", "0 *one.gralmix"}));
  EXPECT_TRUE(frame->HistoryWindow()->IsShown());
  EXPECT_EQ(frame->DocumentName(), "<untitled1>");
  // One that is not a design: it says why it was not opened, and nothing else happens.
  Shown notOpened;
  wxTEST_DIALOG(KSTRApp::OpenAsDropped(frame, files({dir + "/notes.txt"})),
                MessageAnswer(wxID_OK, &notOpened));
  EXPECT_EQ(notOpened.text,
            "Failed to read the file.\nnotes.txt: not a design file (its name "
            "does not end in .gralmix)");
  EXPECT_EQ(frame->DocumentName(), "<untitled1>");
  // One design: it opens.
  KSTRApp::OpenAsDropped(frame, files({three}));
  EXPECT_EQ(frame->DocumentName(), "three.gralmix");
  Idle();
  EXPECT_EQ(frame->EditedDesign().layerEnabled, (std::array<bool, 4>{true, true, true, false}));
}

TEST_F(FileCommandsTest, NewAsksAboutUnsavedChangesAndKeepsCounting) {
  Start();
  EditAndBuild();
  wxTEST_DIALOG(Menu(wxID_NEW), MessageAnswer(wxID_CANCEL, nullptr));
  EXPECT_EQ(frame->DocumentName(), "<untitled1>");
  wxTEST_DIALOG(Menu(wxID_NEW), MessageAnswer(wxID_NO, nullptr));
  EXPECT_EQ(frame->DocumentName(), "<untitled2>");
  Idle();
  Menu(wxID_NEW);  // saved: no question
  EXPECT_EQ(frame->DocumentName(), "<untitled3>");
  // Yes with a cancelled Save As abandons New.
  EditAndBuild();
  wxTEST_DIALOG(Menu(wxID_NEW), MessageAnswer(wxID_YES, nullptr),
                FileAnswer("", wxID_CANCEL, nullptr));
  EXPECT_EQ(frame->DocumentName(), "<untitled3>");
}

TEST_F(FileCommandsTest, CloseWithUnsavedChangesAsksAndWritesTheSettingsOnlyWhenGranted) {
  Start();
  ASSERT_TRUE(frame->OpenDesignFile(WriteDesign("bell.gralmix", Design(1))));
  Idle();
  EditAndBuild();
  const std::string settings = dir + "/settings.ini";
  ASSERT_EQ(std::filesystem::file_size(settings), 0u);

  // Cancel, and Yes with a cancelled Save As (shown even for a named design): still open.
  wxTEST_DIALOG(frame->Close(), MessageAnswer(wxID_CANCEL, nullptr));
  Shown shown;
  wxTEST_DIALOG(frame->Close(), MessageAnswer(wxID_YES, nullptr),
                FileAnswer("", wxID_CANCEL, &shown));
  EXPECT_EQ(shown.text, "bell.gralmix");
  guitest::ProcessPendingEvents();
  ASSERT_TRUE(frame);
  EXPECT_EQ(std::filesystem::file_size(settings), 0u);

  // Yes and a name: saved, settings written from the start-up folder, window gone.
  std::filesystem::create_directory(dir + "/elsewhere");
  std::filesystem::current_path(dir + "/elsewhere");
  wxTEST_DIALOG(frame->Close(), MessageAnswer(wxID_YES, nullptr),
                FileAnswer(dir + "/elsewhere/new.gralmix", wxID_OK, nullptr));
  guitest::ProcessPendingEvents();
  EXPECT_FALSE(frame);
  EXPECT_TRUE(std::filesystem::exists(dir + "/elsewhere/new.gralmix"));
  EXPECT_EQ(std::filesystem::current_path(), dir);
  const std::string text = Slurp(settings);
  EXPECT_EQ(text.rfind("workdir=" + dir + "/elsewhere\r\nbuildparameter=2,44100,16\r\n", 0), 0u)
      << text;
}

TEST_F(FileCommandsTest, HistoryListsNewestFirstWithMarksAndRecallsEntries) {
  Start();
  // Three builds of the untitled design, an open and a build after an edit.
  for (int wave : {1, 2, 3}) {
    UserChooses(WaveTypeSelector(frame, 0), wave);
    UserSets(LayerEnableCheck(frame, 0), true);
    frame->RequestActions(MainFrame::BuildIfChanged);
    Idle();
  }
  EXPECT_EQ(Rows(), (std::vector<std::string>{"2 <untitled1>", "1 <untitled1>", "0 <untitled1>"}));
  ASSERT_TRUE(frame->OpenDesignFile(WriteDesign("bell.gralmix", Design(2))));
  Idle();
  EditAndBuild(5);
  EXPECT_EQ(Rows()[0], "4 bell.gralmix");
  EXPECT_EQ(Rows()[1], "3 *bell.gralmix");
  // Entries keep the design and its quality, not a built sound.
  for (const editing::HistoryEntry& entry : frame->HistoryWindow()->entries)
    EXPECT_EQ(entry.sound.pcmSize, 0);
  wxListCtrl* list = frame->HistoryWindow()->list;
  // The time column: the local time of the entry, hh:mm:ss.
  EXPECT_TRUE(wxRegEx("^[0-9]{2}:[0-9]{2}:[0-9]{2}$").Matches(list->GetItemText(0, 2)))
      << list->GetItemText(0, 2);
  EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), -1);
  EXPECT_EQ(list->GetItemState(0, wxLIST_STATE_FOCUSED), wxLIST_STATE_FOCUSED);

  // Same name: no question, the entry's design is shown and the current result played.
  log.calls.clear();
  SelectRow(1);
  EXPECT_EQ(frame->PendingActions(), unsigned(MainFrame::Play | MainFrame::NoHistory));
  Idle();
  EXPECT_TRUE(GralmixSound::SameDesign(frame->EditedDesign(), Design(2)));
  EXPECT_EQ(HistorySize(), 5u);

  // Another name with unsaved changes: the question first; Cancel does nothing.
  EditAndBuild(6);
  wxTEST_DIALOG(SelectEntry(0), MessageAnswer(wxID_CANCEL, nullptr));
  EXPECT_EQ(frame->DocumentName(), "bell.gralmix");
  EXPECT_EQ(frame->PendingActions(), 0u);
  // No: the entry is built and played under its name.
  SelectRow(0);  // a different row first, so the next selection is new
  Idle();
  EditAndBuild(7);
  EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), -1);  // a new entry
  wxTEST_DIALOG(SelectEntry(0), MessageAnswer(wxID_NO, nullptr));
  EXPECT_EQ(frame->PendingActions(),
            unsigned(MainFrame::ForceBuild | MainFrame::PlayIfBuilt | MainFrame::NoHistory));
  EXPECT_EQ(frame->DocumentName(), "<untitled1>");
  const std::size_t entries = HistorySize();
  Idle();
  EXPECT_EQ(frame->EditedDesign().layers[0].main.type, 1);
  EXPECT_GT(frame->Result().pcmSize, 0);  // rebuilt
  EXPECT_EQ(HistorySize(), entries);      // a recall adds no entry

  // Erase: no rows, identifiers start again.
  Menu(ctlid::kEraseHistory);
  EXPECT_EQ(list->GetItemCount(), 0);
  EditAndBuild(8);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"0 <untitled1>"}));
}

TEST_F(FileCommandsTest, SettingsComeBackAtTheNextStart) {
  // First run: an empty file, defaults, the window centred.
  Start();
  EXPECT_EQ(std::filesystem::file_size(dir + "/settings.ini"), 0u);
  EXPECT_EQ(frame->BuildChannels(), 2);
  EXPECT_EQ(frame->BuildSamplesPerSecond(), 44100);
  EXPECT_EQ(frame->BuildBitsPerSample(), 16);
  EXPECT_EQ(frame->WorkFolder(), dir);
  const std::vector<int> defaultWidths = frame->HistoryWindow()->GetColumnWidths();
  EXPECT_EQ(defaultWidths.size(), 3u);

  // A run that changes everything, then closes.
  // The build quality by its command, the working folder by opening a file there.
  QualityAnswer shown{};
  wxTEST_DIALOG(Menu(ctlid::kBuildQuality),
                wxExpectModal<BuildQualityDialog>(wxID_OK, {0, 0, 1}, &shown));
  std::filesystem::create_directory(dir + "/sounds");
  ASSERT_TRUE(frame->OpenDesignFile(WriteDesign("sounds/wind.gralmix", Design(1))));
  ASSERT_EQ(frame->WorkFolder(), dir + "/sounds");
  frame->SetSize(100, 120, 900, 700);
  frame->RandomWindow()->options[RandomFrame::kMain]->SetValue(false);
  frame->RandomWindow()->options[RandomFrame::kPan]->SetValue(true);
  frame->RandomWindow()->Move(300, 310);
  frame->GetMenuBar()->FindItem(ctlid::kRandom)->Check(true);
  frame->RandomWindow()->Show();
  frame->HistoryWindow()->list->SetColumnWidth(1, 222);
  frame->HistoryWindow()->SetSize(400, 410, 320, 330);
  guitest::ProcessPendingEvents();
  const wxPoint mainPos = frame->GetPosition();
  const wxSize mainSize = frame->GetSize();
  const wxPoint historyPos = frame->HistoryWindow()->GetPosition();
  const wxSize historySize = frame->HistoryWindow()->GetSize();
  const wxPoint randomPos = frame->RandomWindow()->GetPosition();
  std::array<bool, 5> checks{};
  for (int i = 0; i < 5; ++i) checks[i] = frame->RandomWindow()->options[i]->GetValue();
  frame->Close();
  guitest::ProcessPendingEvents();
  ASSERT_FALSE(frame);

  const std::string text = Slurp(dir + "/settings.ini");
  std::vector<std::string> keys;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    keys.push_back(text.substr(start, text.find('=', start) - start));
    start = end + 2;
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"workdir", "buildparameter", "maximize", "mainpos",
                                            "mainsize", "randomcheck", "randompos", "random",
                                            "historycolumnswidth", "historypos", "historysize",
                                            "history"}));

  Start();
  EXPECT_EQ(frame->WorkFolder(), dir + "/sounds");
  EXPECT_EQ(frame->BuildChannels(), 1);
  EXPECT_EQ(frame->BuildSamplesPerSecond(), 22050);
  EXPECT_EQ(frame->BuildBitsPerSample(), 8);
  EXPECT_EQ(frame->GetPosition(), mainPos);
  EXPECT_EQ(frame->GetSize(), mainSize);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(frame->RandomWindow()->options[i]->GetValue(), checks[i]);
  EXPECT_EQ(frame->RandomWindow()->GetPosition(), randomPos);
  EXPECT_FALSE(frame->RandomWindow()->IsShown());  // it shows with the main window
  frame->Show();
  EXPECT_TRUE(frame->RandomWindow()->IsShown());
  EXPECT_TRUE(frame->GetMenuBar()->FindItem(ctlid::kRandom)->IsChecked());
  EXPECT_EQ(frame->HistoryWindow()->GetColumnWidths(),
            (std::vector<int>{defaultWidths[0], 222, defaultWidths[2]}));
  EXPECT_EQ(frame->HistoryWindow()->GetPosition(), historyPos);
  EXPECT_EQ(frame->HistoryWindow()->GetSize(), historySize);
  EXPECT_FALSE(frame->HistoryWindow()->IsShown());
}

TEST_F(FileCommandsTest, SettingsThatCannotBeUsedKeepTheirDefaults) {
  const wxRect screen = wxDisplay(0u).GetGeometry();
  struct Case {
    std::string file;
    int channels, rate, bits;
    bool centred;
    bool workdirIsStartup;
  };
  const Case cases[] = {
      {"buildparameter=1,48000,8\r\n", 1, 44100, 8, true, true},
      {"buildparameter=3,11025,24\r\nworkdir=/no/such/folder\r\n", 2, 11025, 16, true, true},
      {"mainpos=-20,-30\r\nrandompos=-1,5\r\nhistorypos=5,-1\r\n", 2, 44100, 16, true, true},
      // Beyond every screen.
      {wxString::Format("mainpos=%d,%d\r\n", screen.GetRight() + 100, screen.GetBottom() + 100)
           .utf8_string(),
       2, 44100, 16, true, true},
      {"mainpos=7,9\r\nworkdir=/\r\n", 2, 44100, 16, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::ofstream(dir + "/settings.ini", std::ios::binary) << c.file;
    Start();
    EXPECT_EQ(frame->BuildChannels(), c.channels);
    EXPECT_EQ(frame->BuildSamplesPerSecond(), c.rate);
    EXPECT_EQ(frame->BuildBitsPerSample(), c.bits);
    const wxRect r = frame->GetRect();
    const wxPoint centred = screen.GetPosition() + (screen.GetSize() - r.GetSize()) / 2;
    if (c.centred)
      EXPECT_EQ(r.GetPosition(), centred);
    else
      EXPECT_EQ(r.GetPosition(), wxPoint(7, 9));
    EXPECT_EQ(frame->WorkFolder(), c.workdirIsStartup ? wxString(dir) : wxString("/"));
    frame->Destroy();
    guitest::ProcessPendingEvents();
  }
}

TEST_F(FileCommandsTest, ASettingsFileThatIsNotARegularFileCountsAsAbsentAndIsLeftAlone) {
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  const char* const kinds[] = {"folder", "fifo", "link to /dev/zero"};
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    const std::string path = dir + "/settings.ini";
    const std::string what = kind;
    if (what == "folder") std::filesystem::create_directory(path);
    if (what == "fifo") std::filesystem::create_symlink(dir + "/fifo", path);
    if (what == "link to /dev/zero") std::filesystem::create_symlink("/dev/zero", path);
    wxString logged;
    {
      LogCapture capture(logged);
      Start();  // neither blocks nor reads without end
    }
    EXPECT_EQ(logged, path + ": " + (what == "folder" ? "Is a directory" : "not a regular file"));
    EXPECT_EQ(frame->BuildChannels(), 2);
    EXPECT_EQ(frame->WorkFolder(), dir);
    {
      // Nothing is written there either, which the log says.
      LogCapture capture(logged);
      frame->Close();
      guitest::ProcessPendingEvents();
    }
    ASSERT_FALSE(frame);
    EXPECT_EQ(std::filesystem::is_directory(path), what == "folder");
    EXPECT_EQ(std::filesystem::is_symlink(path), what != "folder");
    std::filesystem::remove(path);
  }
  EXPECT_TRUE(std::filesystem::is_fifo(dir + "/fifo"));
}

TEST_F(FileCommandsTest, AnEditAsksBeforeItIsLostWhetherBuiltOrNotAndTheTitleSaysSo) {
  Start();
  ASSERT_TRUE(frame->OpenDesignFile(WriteDesign("bell.gralmix", Design(1))));
  Idle();
  EXPECT_EQ(frame->GetTitle(), "bell.gralmix - Kestrune");
  // An edit that no build has seen.
  UserSets(FrequencyField(frame, 0), 300.0);
  Idle();
  EXPECT_EQ(frame->Result().layers[0].main.frequency, 440.0);  // not built
  EXPECT_EQ(frame->GetTitle(), "bell.gralmix(unsaved) - Kestrune");
  // Each way of leaving the design asks; Cancel keeps it.
  const std::string other = WriteDesign("other.gralmix", Design(2));
  Shown shown;
  wxTEST_DIALOG(Menu(wxID_NEW), MessageAnswer(wxID_CANCEL, &shown));
  EXPECT_EQ(shown.text, "The parameters have been changed. Save?");
  wxTEST_DIALOG(Drop({wxString(other)}), MessageAnswer(wxID_CANCEL, nullptr));
  wxTEST_DIALOG(Menu(wxID_OPEN), MessageAnswer(wxID_CANCEL, nullptr));
  wxTEST_DIALOG(frame->Close(), MessageAnswer(wxID_CANCEL, nullptr));
  guitest::ProcessPendingEvents();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->DocumentName(), "bell.gralmix");
  EXPECT_DOUBLE_EQ(FrequencyField(frame, 0)->GetValue(), 300.0);
  // The edit taken back, even without an idle pass: the design is the saved one again.
  UserSets(FrequencyField(frame, 0), 440.0);
  Menu(wxID_NEW);  // no question
  EXPECT_EQ(frame->DocumentName(), "<untitled2>");
  Idle();
  EXPECT_EQ(frame->GetTitle(), "<untitled2> - Kestrune");
}

TEST_F(FileCommandsTest, SaveAfterARecallWritesOnlyTheFileOfTheRecalledEntry) {
  std::filesystem::create_directory(dir + "/A");
  std::filesystem::create_directory(dir + "/B");
  const std::string a = WriteDesign("A/coin.gralmix", Design(1, 100.0));
  const std::string b = WriteDesign("B/coin.gralmix", Design(2, 200.0));
  const std::string aBytes = Slurp(a);
  Start();
  wxArrayString fromB;
  fromB.Add(wxString(b));
  frame->AddDesignFilesToHistory(fromB, false);  // entry 0: B's coin
  ASSERT_TRUE(frame->OpenDesignFile(a));         // entry 1 at the build: A's coin
  Idle();
  EXPECT_EQ(frame->WorkFolder(), dir + "/A");
  // The same name from another folder is another document: it becomes the design and its file.
  SelectEntry(0);
  Idle();
  EXPECT_TRUE(GralmixSound::SameDesign(frame->EditedDesign(), Design(2, 200.0)));
  EXPECT_EQ(frame->GetTitle(), "coin.gralmix - Kestrune");
  UserSets(FrequencyField(frame, 0), 250.0);
  Idle();
  ASSERT_TRUE(frame->SaveDesign());
  EXPECT_EQ(Slurp(a), aBytes);
  GralmixSound reread;
  reread.Load(b);
  EXPECT_EQ(reread.layers[0].main.frequency, 250.0);
  EXPECT_EQ(frame->WorkFolder(), dir + "/A");  // Save does not move the working folder
  EXPECT_EQ(wxString::FromUTF8(frame->HistoryWindow()->entries.back().path), wxString(b));

  // An entry of an untitled design stays untitled: Save asks for a name.
  Menu(wxID_NEW);
  EditAndBuild(3);
  const long untitled = static_cast<long>(HistorySize()) - 1;
  wxTEST_DIALOG(Menu(wxID_NEW), MessageAnswer(wxID_NO, nullptr));
  SelectEntry(1);  // A's coin, saved: no question
  Idle();
  SelectEntry(untitled);
  Idle();
  EXPECT_EQ(frame->DocumentName(), "<untitled2>");
  // Work that no file holds, whatever the entry recalled before it: not the saved mark of A's.
  Idle();
  EXPECT_FALSE(frame->IsSaved());
  EXPECT_EQ(frame->GetTitle(), "<untitled2>(unsaved) - Kestrune");
  Shown shown;
  wxTEST_DIALOG(EXPECT_FALSE(frame->SaveDesign()), FileAnswer("", wxID_CANCEL, &shown));
  EXPECT_EQ(shown.title, "Save");
  EXPECT_EQ(Slurp(a), aBytes);
}

TEST_F(FileCommandsTest, ARecalledEntryThatWasSavedStaysSavedAndAnUnsavedOneStaysUnsaved) {
  Start();
  ASSERT_TRUE(frame->OpenDesignFile(WriteDesign("bell.gralmix", Design(2))));
  Idle();           // entry 0: *bell.gralmix
  EditAndBuild(5);  // entry 1: bell.gralmix, unsaved
  wxTEST_DIALOG(Menu(wxID_NEW), MessageAnswer(wxID_NO, nullptr));
  Idle();
  const struct {
    long entry;
    const char* title;
    bool saved;
  } cases[] = {
      {0, "bell.gralmix - Kestrune", true},
      {1, "bell.gralmix(unsaved) - Kestrune", false},
      {0, "bell.gralmix - Kestrune", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    // No row selected, so that selecting the entry's row is a new selection.
    for (long row = 0; row < frame->HistoryWindow()->list->GetItemCount(); ++row)
      frame->HistoryWindow()->list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    SelectEntry(c.entry);  // the first from a saved design, then the same document: no question
    Idle();
    Idle();
    EXPECT_EQ(frame->GetTitle(), c.title);
    EXPECT_EQ(frame->IsSaved(), c.saved);
  }
  Menu(wxID_NEW);  // the saved entry's design: no question
  EXPECT_EQ(frame->DocumentName(), "<untitled3>");
}

TEST_F(FileCommandsTest, FilesDroppedAnywhereOnTheWindowOpenButNotUnderAnOpenBox) {
  Start();
  const std::string bell = WriteDesign("bell.gralmix", Design(2));
  wxWindow* targets[] = {FrequencyField(frame, 4),
                         WaveTypeSelector(frame, 3),
                         Notebook(frame),
                         frame->GetMenuBar(),
                         WaveformView(frame, 0),
                         EnvelopeView(frame, 1),
                         ResultView(frame),
                         Keyboard(frame),
                         LayerEnableCheck(frame, 2),
                         LengthField(frame)};
  for (wxWindow* target : targets) {
    SCOPED_TRACE(target->GetName().utf8_string());
    frame->StartUntitledDesign();
    Idle();
    Drop({wxString(bell)}, target);
    EXPECT_EQ(frame->DocumentName(), "bell.gralmix");
  }

  // A drop while the save question is open does nothing: Cancel leaves everything as it was.
  const std::string other = WriteDesign("other.gralmix", Design(3));
  EditAndBuild(4);
  const std::size_t entries = HistorySize();
  wxTEST_DIALOG(Drop({wxString(other)}, VolumeField(frame, 0)),
                MessageAnswerAfter(wxID_CANCEL, [&] {
                  Drop({wxString(other)});
                  Drop({wxString(other), wxString(bell)}, Notebook(frame));
                }));
  EXPECT_EQ(frame->DocumentName(), "bell.gralmix");
  EXPECT_EQ(LayerEnableCheck(frame, 2)->GetValue(), false);
  EXPECT_EQ(HistorySize(), entries);
  EXPECT_FALSE(frame->HistoryWindow()->IsShown());  // the drop of two files did not happen either
}

// A design left behind by a program that was killed: what a start offers and does.
class RecoveryOfferTest : public FileCommandsTest, public ::testing::WithParamInterface<int> {};

TEST_P(RecoveryOfferTest, YesBringsTheDesignBackUnsavedAndNoDiscardsIt) {
  guitest::ScopedLanguage language(GetParam());
  const std::string stem = dir + "/.kestrune-recovery-1-0";
  const auto leave = [&] {
    std::ofstream(stem + ".lock");
    const std::vector<std::uint8_t> bytes = gmxio::DesignRecovery::Encode(
        {Design(3, 330.0), "bell.gralmix", dir + "/sub/bell.gralmix"});
    std::ofstream(stem + ".recovery", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  const wxString expectedText = texts::Tr(texts::kMessageRecover) + "\n" + "bell.gralmix";

  // No: the start goes on with a new design, and the file is gone.
  leave();
  Shown shown;
  Start();
  wxTEST_DIALOG(guitest::ProcessPendingEvents(), MessageAnswer(wxID_NO, &shown));
  EXPECT_EQ(shown.text, expectedText);
  EXPECT_EQ(shown.title, texts::Tr(texts::kCaptionRecover));
  EXPECT_EQ(frame->DocumentName(),
            wxString::Format(texts::kUntitledNameFormat, texts::Tr(texts::kUntitled), 1));
  EXPECT_FALSE(std::filesystem::exists(stem + ".recovery"));
  EXPECT_FALSE(std::filesystem::exists(stem + ".lock"));
  frame->Destroy();
  guitest::ProcessPendingEvents();

  // Yes: the design, its name and its file come back, unsaved, and this program keeps it now.
  leave();
  Start();
  wxTEST_DIALOG(guitest::ProcessPendingEvents(), MessageAnswer(wxID_YES, nullptr));
  Idle();
  Idle();
  EXPECT_TRUE(GralmixSound::SameDesign(frame->EditedDesign(), Design(3, 330.0)));
  EXPECT_EQ(frame->GetTitle(), texts::ComposeWindowTitle("bell.gralmix", false));
  EXPECT_EQ(frame->DocumentPath(), wxString(dir + "/sub/bell.gralmix"));
  EXPECT_FALSE(std::filesystem::exists(stem + ".recovery"));
  frame->Recovery()->Flush();
  gmxio::DesignRecovery::Snapshot kept;
  const std::string keptBytes = Slurp(frame->Recovery()->DataPath());
  ASSERT_TRUE(gmxio::DesignRecovery::Decode(
      std::vector<std::uint8_t>(keptBytes.begin(), keptBytes.end()), kept));
  EXPECT_EQ(kept.name, "bell.gralmix");
  // Saving it removes the recovery.
  std::filesystem::create_directory(dir + "/sub");
  ASSERT_TRUE(frame->SaveDesign());
  frame->Recovery()->Flush();
  EXPECT_FALSE(std::filesystem::exists(frame->Recovery()->DataPath()));
}

// The system refuses to open files whose name holds a marker (as it does a file of mode 000 to
// a user other than root; the tests run as root).
class RefusingCalls : public gmxio::FileSystemCalls {
 public:
  int OpenAt(int folder, const char* name, int flags, mode_t mode) override {
    if (std::string(name).find("-refused-") != std::string::npos) {
      errno = EACCES;
      return -1;
    }
    return gmxio::FileSystemCalls::OpenAt(folder, name, flags, mode);
  }
};

// Designs left behind that cannot be read: the start neither hangs nor removes them, and says
// once which files they are and why, with no offer to bring them back.
TEST_P(RecoveryOfferTest, UnreadableDesignsLeftBehindStayAndAreNamedOnce) {
  guitest::ScopedLanguage language(GetParam());
  const std::vector<std::uint8_t> good =
      gmxio::DesignRecovery::Encode({Design(3, 330.0), "bell.gralmix", ""});
  const auto write = [](const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  std::vector<std::uint8_t> newer = good;
  newer[7] = '9';
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"fifo", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
      {"truncated",
       [&](const std::string& path) {
         write(path, std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2));
       }},
      {"garbage", [&](const std::string& path) { write(path, std::vector<std::uint8_t>(500, 7)); }},
      {"huge",
       [&](const std::string& path) {
         write(path, good);
         ASSERT_EQ(truncate(path.c_str(), 100 << 20), 0);
       }},
      {"refused", [&](const std::string& path) { write(path, good); }},
      {"newer", [&](const std::string& path) { write(path, newer); }},
  };
  std::vector<std::string> paths;
  for (const Case& c : cases) {
    const std::string stem = dir + "/.kestrune-recovery-" + c.what + "-0";
    std::ofstream(stem + ".lock");
    c.make(stem + ".recovery");
    paths.push_back(stem + ".recovery");
  }
  RefusingCalls refusing;
  gmxio::FileSystemCalls::Use(&refusing);
  Shown shown;
  Start();
  wxTEST_DIALOG(guitest::ProcessPendingEvents(), MessageAnswer(wxID_OK, &shown));
  gmxio::FileSystemCalls::Use(nullptr);
  EXPECT_TRUE(shown.text.StartsWith(texts::Tr(texts::kMessageRecoveryUnreadable))) << shown.text;
  EXPECT_EQ(shown.title, texts::Tr(texts::kCaptionRecover));
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_NE(shown.text.Find(wxString::FromUTF8(path)), wxNOT_FOUND);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path)));
  }
  for (const char* reason : {"newer version", "damaged", "larger", "regular file", "denied"})
    EXPECT_NE(shown.text.Find(reason), wxNOT_FOUND) << reason;
  EXPECT_EQ(frame->DocumentName(),
            wxString::Format(texts::kUntitledNameFormat, texts::Tr(texts::kUntitled), 1));
}

INSTANTIATE_TEST_SUITE_P(Languages, RecoveryOfferTest,
                         ::testing::Values(texts::kEnglish, texts::kJapanese));

}  // namespace

namespace {

// Answers the Export in Format dialog with the given entries.
class ExportFormatAnswer : public wxExpectModalBase<ExportFormatDialog, ExportFormatAnswer> {
 public:
  ExportFormatAnswer(int format, int rate, double lufs, int id)
      : format_(format), rate_(rate), lufs_(lufs), id_(id) {}

  // A loudness target of any level, 0 LUFS too.
  ExportFormatAnswer AimingAt(double lufs) const {
    ExportFormatAnswer answer = *this;
    answer.lufs_ = lufs;
    answer.target_ = true;
    return answer;
  }
  // Runs an action while the dialog is open, before it is answered.
  ExportFormatAnswer WhileOpen(std::function<void()> action) const {
    ExportFormatAnswer answer = *this;
    answer.action_ = std::move(action);
    return answer;
  }

 protected:
 protected:
  int OnInvoked(ExportFormatDialog* dialog) const override {
    if (action_) action_();
    dialog->formatSelector->SetSelection(format_);
    dialog->rateSelector->SetSelection(rate_);
    const bool target = target_ || lufs_ < 0;
    dialog->loudnessCheck->SetValue(target);
    if (target) dialog->loudnessField->SetValue(lufs_);
    return id_;
  }

 private:
  int format_, rate_;
  double lufs_;  // 0: no loudness target, unless AimingAt
  int id_;
  bool target_ = false;
  std::function<void()> action_;
};

// What the command-line tool writes to its error stream; it must succeed.
std::string CliErrors(const std::string& arguments, const std::string& scratch) {
  const std::string file = scratch + "/cli-errors.txt";
  EXPECT_EQ(
      std::system(("\"" KESTRUNE_CLI "\" " + arguments + " >/dev/null 2>\"" + file + "\"").c_str()),
      0);
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the command-line tool; its exit status.
int RunCli(const std::string& arguments) {
  return std::system(("\"" KESTRUNE_CLI "\" " + arguments + " >/dev/null 2>&1").c_str());
}

}  // namespace

TEST_F(FileCommandsTest, ExportInFormatWritesTheCommandLinesBytes) {
  Start();
  const std::string example = std::string(KESTRUNE_EXAMPLES) + "/laser.gralmix";
  ASSERT_TRUE(frame->OpenDesignFile(example));
  Idle();
  const struct {
    int format, rate;
    double lufs;
    const char* file;
    const char* options;  // the same export on the command line
    const char* proposed;
  } cases[] = {
      {1, 9, 0, "a.flac", "--resample 48000", "laser.flac"},
      {1, 0, 0, "b.flac", "", "laser.flac"},
      {0, 5, 0, "c.wav", "--resample 22050", "laser.wav"},
      {1, 0, -23, "d.flac", "--normalize-lufs -23", "laser.flac"},
      {0, 0, 0, "e.wav", "", "laser.wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Shown shown;
    const std::string path = dir + "/" + c.file;
    wxTEST_DIALOG(EXPECT_TRUE(frame->ExportInFormat()),
                  ExportFormatAnswer(c.format, c.rate, c.lufs, wxID_OK),
                  FileAnswer(path, wxID_OK, &shown));
    EXPECT_EQ(shown.text, c.proposed);
    const std::string reference = dir + "/cli-" + c.file;
    ASSERT_EQ(RunCli("render --channels 2 --rate 44100 --bits 16 " + std::string(c.options) +
                     " -o \"" + reference + "\" \"" + example + "\""),
              0);
    const std::string bytes = Slurp(path);
    EXPECT_GT(bytes.size(), 1000u);
    EXPECT_TRUE(bytes == Slurp(reference));
  }
  // Without a rate or a target, WAV is Export's file.
  wxTEST_DIALOG(EXPECT_TRUE(frame->ExportWave()),
                FileAnswer(dir + "/export.wav", wxID_OK, nullptr));
  EXPECT_TRUE(Slurp(dir + "/export.wav") == Slurp(dir + "/e.wav"));

  // The lossy formats: a file of their kind, under the format's name and filter.
  Shown shown;
  wxTEST_DIALOG(EXPECT_TRUE(frame->ExportInFormat()), ExportFormatAnswer(3, 0, 0, wxID_OK),
                FileAnswer(dir + "/f.opus", wxID_OK, &shown));
  EXPECT_EQ(shown.title, "Export sound");
  EXPECT_EQ(shown.wildcard, "Opus file (*.opus)|*.opus");
  EXPECT_EQ(shown.style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  EXPECT_EQ(Slurp(dir + "/f.opus").substr(0, 4), "OggS");
}

TEST_F(FileCommandsTest, ExportInFormatRefusesWithAReason) {
  Start();
  ASSERT_TRUE(frame->OpenDesignFile(WriteDesign("bell.gralmix", Design(3))));
  Idle();
  // Cancelled at either dialog: nothing is written.
  wxTEST_DIALOG(EXPECT_FALSE(frame->ExportInFormat()), ExportFormatAnswer(1, 0, 0, wxID_CANCEL));
  wxTEST_DIALOG(EXPECT_FALSE(frame->ExportInFormat()), ExportFormatAnswer(1, 0, 0, wxID_OK),
                FileAnswer("", wxID_CANCEL, nullptr));
  // Opus at a rate it cannot take.
  Shown shown;
  wxTEST_DIALOG(EXPECT_FALSE(frame->ExportInFormat()), ExportFormatAnswer(3, 8, 0, wxID_OK),
                MessageAnswer(wxID_OK, &shown));
  EXPECT_EQ(shown.text, "Opus takes only 8000, 12000, 16000, 24000 or 48000 Hz.");
  // MP3 above 48000 Hz, refused alike before a file is asked for.
  wxTEST_DIALOG(EXPECT_FALSE(frame->ExportInFormat()), ExportFormatAnswer(4, 11, 0, wxID_OK),
                MessageAnswer(wxID_OK, &shown));
  EXPECT_EQ(shown.text,
            "MP3 takes only 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 or 48000 Hz.");
  // A sound the format cannot hold: the encoder's reason, in the user's language.
  {
    guitest::ScopedLanguage japanese(texts::kJapanese);
    GralmixSound empty = Design(3);
    empty.sampleCount = 0;
    ASSERT_TRUE(frame->OpenDesignFile(WriteDesign("empty.gralmix", empty)));
    Idle();
    wxTEST_DIALOG(EXPECT_FALSE(frame->ExportInFormat()), ExportFormatAnswer(1, 0, 0, wxID_OK),
                  FileAnswer(dir + "/empty.flac", wxID_OK, nullptr),
                  MessageAnswer(wxID_OK, &shown));
    EXPECT_EQ(shown.title, wxString(L"エラー"));
    EXPECT_EQ(shown.text, wxString(L"音声ファイルの出力に失敗しました。\n") +
                              "the sound has no frames, and an empty flac file would not decode "
                              "(wav and ogg can hold it)");
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/empty.flac"));
  // A refused write.
  ScopedFullDisk full;
  wxTEST_DIALOG(EXPECT_FALSE(frame->ExportInFormat()), ExportFormatAnswer(0, 0, 0, wxID_OK),
                FileAnswer(dir + "/full.wav", wxID_OK, nullptr), MessageAnswer(wxID_OK, &shown));
  EXPECT_TRUE(shown.text.StartsWith("Failed to write the file."));
}

TEST_F(FileCommandsTest, ExportInFormatSaysWhenTheLoudnessTargetWasHeldBack) {
  Start();
  const std::string example = std::string(KESTRUNE_EXAMPLES) + "/laser.gralmix";
  ASSERT_TRUE(frame->OpenDesignFile(example));
  Idle();
  // 0 LUFS passes the true-peak ceiling: the file is written, and the user reads the command
  // line's own words on where the sound landed.
  Shown shown;
  const std::string path = dir + "/loud.flac";
  wxTEST_DIALOG(EXPECT_TRUE(frame->ExportInFormat()),
                ExportFormatAnswer(1, 0, 0, wxID_OK).AimingAt(0),
                FileAnswer(path, wxID_OK, nullptr), MessageAnswer(wxID_OK, &shown));
  EXPECT_GT(Slurp(path).size(), 1000u);
  EXPECT_EQ(shown.title, "Export sound");
  const std::string cli =
      CliErrors("render --channels 2 --rate 44100 --bits 16 --normalize-lufs 0 -o \"" + dir +
                    "/cli-loud.flac\" \"" + example + "\"",
                dir);
  const std::size_t at = cli.find("held at a true peak of -1.0 dBTP: reaches ");
  ASSERT_NE(at, std::string::npos) << cli;
  const std::string held = cli.substr(at, cli.find(" (--allow-clipping", at) - at);
  EXPECT_EQ(shown.text.utf8_string(),
            "The sound was exported, but it does not reach the loudness target.\n" + held);
  EXPECT_NE(held.find("instead of 0.00 LUFS"), std::string::npos) << held;
  EXPECT_TRUE(Slurp(path) == Slurp(dir + "/cli-loud.flac"));
  {
    guitest::ScopedLanguage japanese(texts::kJapanese);
    wxTEST_DIALOG(EXPECT_TRUE(frame->ExportInFormat()),
                  ExportFormatAnswer(1, 0, 0, wxID_OK).AimingAt(0),
                  FileAnswer(path, wxID_OK, nullptr), MessageAnswer(wxID_OK, &shown));
    EXPECT_EQ(shown.text,
              wxString(L"音声ファイルを出力しましたが、目標のラウドネスには届いていません。\n") +
                  wxString::FromUTF8(held));
  }
  // A target that is reached: written without a word (an unexpected box fails the test).
  wxTEST_DIALOG(EXPECT_TRUE(frame->ExportInFormat()), ExportFormatAnswer(1, 0, -30, wxID_OK),
                FileAnswer(path, wxID_OK, nullptr));
}

TEST_F(FileCommandsTest, ADropWhileAnExportBoxIsOpenDoesNothing) {
  Start();
  const std::string example = std::string(KESTRUNE_EXAMPLES) + "/laser.gralmix";
  ASSERT_TRUE(frame->OpenDesignFile(example));
  Idle();
  const std::string bell = WriteDesign("bell.gralmix", Design(2));
  // The format dialog, and the word on a held target after the write.
  wxTEST_DIALOG(
      EXPECT_FALSE(frame->ExportInFormat()),
      ExportFormatAnswer(1, 0, 0, wxID_CANCEL).WhileOpen([&] { Drop({wxString(bell)}); }));
  EXPECT_EQ(frame->DocumentName(), "laser.gralmix");
  wxTEST_DIALOG(EXPECT_TRUE(frame->ExportInFormat()),
                ExportFormatAnswer(1, 0, 0, wxID_OK).AimingAt(0),
                FileAnswer(dir + "/loud.flac", wxID_OK, nullptr),
                MessageAnswerAfter(wxID_OK, [&] { Drop({wxString(bell)}); }));
  EXPECT_EQ(frame->DocumentName(), "laser.gralmix");
  // Once the boxes are closed, a drop opens the file again.
  Drop({wxString(bell)});
  EXPECT_EQ(frame->DocumentName(), "bell.gralmix");
}
