// The editor session without a window: each gesture as the window reports it, then what the
// idle pass does (undo step, pending actions, recovery), against the undo steps, the saved mark,
// the history entries, the plays and what crash recovery keeps.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "design/GralmixSound.h"
#include "session/DesignRecovery.h"
#include "session/EditorSession.h"
#include "session/SessionHooks.h"
#include "tests/files/FileTestUtil.h"

namespace {

using editing::EditorSession;
using gmxio::GralmixSound;

// Records what the session asks of its window.
class RecordingHooks : public editing::SessionHooks {
 public:
  void Play(GralmixSound& result) override {
    ++plays;
    playedBytes = result.pcmSize;
  }
  void ResultBuilt() override { ++builds; }
  void HistoryEntryAdded(std::size_t id) override { entries.push_back(id); }
  int plays = 0;
  int playedBytes = 0;
  int builds = 0;
  std::vector<std::size_t> entries;  // identifiers of the entries shown
};

// A design with layer 1's main oscillator a sine of the given frequency.
GralmixSound Sine(double frequency) {
  GralmixSound design;
  design.layerEnabled[0] = true;
  design.layers[0].main = {1, false, frequency, 50.0, 0.0};
  return design;
}

// A session with its recovery folder, started as the window starts it.
class SessionBench {
 public:
  SessionBench() {
    session.AttachRecovery(std::make_unique<gmxio::DesignRecovery>(folder.path().string()));
    // The window's start: the default design shown, then File > New's gesture, then a pass.
    session.EditFields(GralmixSound());
    session.StartedUntitled("<untitled" + std::to_string(session.NextUntitledNumber()) + ">");
    IdlePass();
    hooks.entries.clear();
    hooks.plays = hooks.builds = 0;
  }

  // What the window's idle pass does after its one reading of the fields.
  void IdlePass(bool pointerHeld = false, bool autoBuild = true) {
    session.TakeUndoStep(pointerHeld);
    if (autoBuild) session.AddActions(EditorSession::BuildIfChanged | EditorSession::PlayIfBuilt);
    session.ProcessPendingActions();
    session.KeepRecovery();
  }
  // The frequency of layer 1's main oscillator in the recovery file; none without a file.
  std::optional<double> Kept() {
    session.Recovery()->Flush();
    const std::string path = session.Recovery()->DataPath();
    if (!std::filesystem::exists(path)) return std::nullopt;
    gmxio::DesignRecovery::Snapshot snapshot;
    std::vector<std::uint8_t> bytes;
    std::string reason;
    EXPECT_TRUE(gmxio::DesignRecovery::ReadFile(path, bytes, reason)) << reason;
    EXPECT_TRUE(gmxio::DesignRecovery::Decode(bytes, snapshot));
    EXPECT_EQ(snapshot.name, session.Name());
    EXPECT_EQ(snapshot.path, session.Path());
    return snapshot.design.layers[0].main.frequency;
  }

  doctest::TempDir folder;
  RecordingHooks hooks;
  EditorSession session{&hooks};
};

class EditorSessionTest : public ::testing::Test, public SessionBench {};

TEST_F(EditorSessionTest, GesturesMakeUndoStepsSavedMarksEntriesAndRecoveries) {
  using Gesture = std::function<void(SessionBench&)>;
  const auto edit = [](double frequency) {
    return [frequency](SessionBench& t) {
      t.session.EditFields(Sine(frequency));
      t.IdlePass();
    };
  };
  const auto dragStep = [](double frequency) {
    return [frequency](SessionBench& t) {
      t.session.EditFields(Sine(frequency));
      t.IdlePass(true);
    };
  };
  const Gesture release = [](SessionBench& t) { t.IdlePass(); };
  const Gesture typeKey = [](SessionBench& t) {
    t.session.SetTyping(true);
    t.session.EditFields(Sine(300.0));
    t.IdlePass();
  };
  const Gesture undo = [](SessionBench& t) {
    ASSERT_TRUE(t.session.Undo());
    t.IdlePass();
  };
  const Gesture redo = [](SessionBench& t) {
    ASSERT_TRUE(t.session.Redo());
    t.IdlePass();
  };
  const Gesture open = [](SessionBench& t) {
    t.session.EditFields(Sine(500.0));
    t.session.Opened("bell.gralmix", "/designs/bell.gralmix");
    t.IdlePass();
  };
  const Gesture save = [](SessionBench& t) {
    t.session.SavedAs("bell.gralmix", "/designs/bell.gralmix");
    t.IdlePass();
  };
  const Gesture startNew = [](SessionBench& t) {
    t.session.EditFields(GralmixSound());
    t.session.StartedUntitled("<untitled2>");
    t.IdlePass();
  };
  const Gesture recallUnsaved = [](SessionBench& t) {
    t.session.EditFields(Sine(700.0));
    t.session.RecalledDocument("<untitled1>", "", false);
    t.IdlePass();
  };
  const Gesture recallSaved = [](SessionBench& t) {
    t.session.EditFields(Sine(800.0));
    t.session.RecalledDocument("horn.gralmix", "/designs/horn.gralmix", true);
    t.IdlePass();
  };
  const Gesture recover = [](SessionBench& t) {
    t.session.EditFields(Sine(900.0));
    t.session.Recovered("drum.gralmix", "/designs/drum.gralmix");
    t.IdlePass();
  };
  const Gesture quality = [](SessionBench& t) {
    t.session.SetBuildQuality(gmxio::GMXCHANNEL_MONO, gmxio::GMXSAMPLESPERSEC_22050,
                              gmxio::GMXSAMPLEBIT_8);
    t.IdlePass();
  };
  const Gesture editSwitchedOffLayer = [](SessionBench& t) {
    GralmixSound fields = t.session.Fields();
    fields.layers[2].main = {5, true, 1234.5, 80.0, 10.0};
    fields.layers[2].pan = 40;
    t.session.EditFields(fields);
    t.IdlePass();
  };
  const Gesture buildPlay = [](SessionBench& t) {
    t.session.RequestBuildPlay();
    t.IdlePass(false, false);
  };

  struct Case {
    const char* what;
    std::vector<Gesture> gestures;
    std::size_t undoStates;  // the states held, the current one included
    bool canUndo, canRedo;
    bool saved;                  // the title's saved mark
    std::optional<double> kept;  // layer 1's frequency in the recovery file
    std::size_t entries;         // history entries
    int plays;
  };
  const Case cases[] = {
      {"an edit is a step, unsaved, kept, built and played",
       {edit(250.0)},
       2,
       true,
       false,
       false,
       250.0,
       1,
       1},
      {"two edits are two steps", {edit(250.0), edit(260.0)}, 3, true, false, false, 260.0, 2, 2},
      {"a drag of several moves is one step",
       {dragStep(250.0), dragStep(260.0), dragStep(270.0), release},
       2,
       true,
       false,
       false,
       270.0,
       3,
       3},
      {"no step while a number is typed, but undo is offered",
       {typeKey},
       1,
       true,
       false,
       false,
       300.0,
       1,
       1},
      {"typing waits, then undo takes it as a step and goes back",
       {typeKey, undo},
       2,
       false,
       true,
       true,
       std::nullopt,
       2,
       2},
      {"undo then redo", {edit(250.0), undo, redo}, 2, true, false, false, 250.0, 3, 3},
      {"undo back to the saved design removes the recovery",
       {edit(250.0), undo},
       2,
       false,
       true,
       true,
       std::nullopt,
       2,
       2},
      {"open starts the steps again, saved, entry marked saved",
       {edit(250.0), open},
       1,
       false,
       false,
       true,
       std::nullopt,
       2,
       2},
      {"save marks saved, adds an entry, removes the recovery",
       {edit(250.0), save},
       2,
       true,
       false,
       true,
       std::nullopt,
       2,
       1},
      {"new starts again, saved, no entry",
       {edit(250.0), startNew},
       1,
       false,
       false,
       true,
       std::nullopt,
       1,
       2},
      {"recall of an unsaved entry: unsaved and kept, no entry",
       {recallUnsaved},
       1,
       false,
       false,
       false,
       700.0,
       0,
       1},
      {"recall of a saved entry: saved", {recallSaved}, 1, false, false, true, std::nullopt, 0, 1},
      {"recover: unsaved, kept at once, no entry", {recover}, 1, false, false, false, 900.0, 0, 1},
      {"a quality change builds and plays without entry or step",
       {quality},
       1,
       false,
       false,
       true,
       std::nullopt,
       0,
       1},
      {"a switched-off layer's settings are no change",
       {editSwitchedOffLayer},
       1,
       false,
       false,
       true,
       std::nullopt,
       0,
       0},
      {"build+play of an unchanged design plays without entry",
       {buildPlay},
       1,
       false,
       false,
       true,
       std::nullopt,
       0,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SessionBench t;
    for (const Gesture& gesture : c.gestures) gesture(t);
    EXPECT_EQ(t.session.UndoSteps().StateCount(), c.undoStates);
    EXPECT_EQ(t.session.CanUndo(), c.canUndo);
    EXPECT_EQ(t.session.CanRedo(), c.canRedo);
    EXPECT_EQ(t.session.IsSaved(), c.saved);
    EXPECT_EQ(t.session.IsDesignUnsaved(), !c.saved);
    EXPECT_EQ(t.Kept(), c.kept);
    EXPECT_EQ(t.hooks.entries.size(), c.entries);
    EXPECT_EQ(t.session.History().Entries().size(), c.entries);
    EXPECT_EQ(t.hooks.plays, c.plays);
    EXPECT_EQ(t.session.PendingActions(), 0u);
    EXPECT_FALSE(t.session.HasUnbuiltChanges());
  }
}

// The three designs of the session agree: the fields keep what a switched-off layer and a
// "None" oscillator hold, the design that counts does not, and undo gives back every field.
TEST_F(EditorSessionTest, FieldsKeepEverythingAndTheDesignOnlyWhatCounts) {
  GralmixSound fields = Sine(440.0);
  fields.layers[0].fm = {0, true, 77.0, 20.0, 5.0};  // "None": settings without effect
  fields.layers[1].main = {3, false, 123.4, 60.0, 0.0};
  fields.layers[1].pan = -30;  // layer 2 is off
  session.EditFields(fields);
  IdlePass();
  EXPECT_EQ(session.Fields().layers[1].main.frequency, 123.4);
  EXPECT_EQ(session.Fields().layers[0].fm.frequency, 77.0);
  EXPECT_EQ(session.Design().layers[1].main.type, 0);
  EXPECT_EQ(session.Design().layers[1].pan, 0);
  EXPECT_EQ(session.Design().layers[0].fm.frequency, 440.0);
  EXPECT_TRUE(GralmixSound::SameDesign(session.Design(), EditorSession::WhatCounts(fields)));

  session.EditFields(Sine(600.0));
  IdlePass();
  const std::optional<GralmixSound> shown = session.Undo();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(GralmixSound::SameDesign(*shown, fields));  // switched-off layer included
  EXPECT_TRUE(GralmixSound::SameDesign(session.Fields(), fields));
}

// The build quality belongs to the session: a reading of the fields cannot change it, undo
// keeps it, and the build and the recovery follow it.
TEST_F(EditorSessionTest, BuildQualityIsTheSessionsAndSurvivesReadingsAndUndo) {
  session.SetBuildQuality(gmxio::GMXCHANNEL_MONO, gmxio::GMXSAMPLESPERSEC_11025,
                          gmxio::GMXSAMPLEBIT_8);
  GralmixSound fields = Sine(250.0);  // read with the default quality
  session.EditFields(fields);
  IdlePass();
  EXPECT_EQ(session.BuildChannels(), gmxio::GMXCHANNEL_MONO);
  EXPECT_EQ(session.Design().samplesPerSecond, gmxio::GMXSAMPLESPERSEC_11025);
  EXPECT_EQ(session.Result().bitsPerSample, gmxio::GMXSAMPLEBIT_8);
  // One second of mono 8-bit sound at 11025 samples per second.
  EXPECT_EQ(hooks.playedBytes, 11025);
  ASSERT_TRUE(session.Undo());
  EXPECT_EQ(session.Fields().channels, gmxio::GMXCHANNEL_MONO);
  EXPECT_EQ(session.Design().samplesPerSecond, gmxio::GMXSAMPLESPERSEC_11025);
}

// A recall of the document being edited (same name and file) plays the last build at once.
TEST_F(EditorSessionTest, RecallOfTheSameDocumentPlaysWithoutBuilding) {
  session.EditFields(Sine(250.0));
  IdlePass();
  const int builds = hooks.builds;
  ASSERT_TRUE(session.IsDocument("<untitled1>", ""));
  EXPECT_FALSE(session.IsDocument("<untitled1>", "/elsewhere/<untitled1>"));
  session.EditFields(Sine(250.0));
  session.RecalledSameDocument();
  EXPECT_EQ(session.PendingActions(), unsigned(EditorSession::Play | EditorSession::NoHistory));
  IdlePass(false, false);
  EXPECT_EQ(hooks.builds, builds);
  EXPECT_EQ(hooks.plays, 2);
  EXPECT_EQ(session.UndoSteps().StateCount(), 1u);
}

// The history's entries name the document and its file as they were, and carry the saved mark
// of a save, of an opened file's first build, and of nothing else.
TEST_F(EditorSessionTest, HistoryEntriesNameTheDocumentAndCarryTheSavedMark) {
  session.EditFields(Sine(250.0));
  IdlePass();
  session.SavedAs("bell.gralmix", "/designs/bell.gralmix");
  session.EditFields(Sine(500.0));
  session.Opened("horn.gralmix", "/designs/horn.gralmix");
  IdlePass();
  session.AddHistoryEntry("drum.gralmix", true, Sine(900.0), "/designs/drum.gralmix");
  struct Expected {
    const char* name;
    const char* path;
    bool saved;
    double frequency;
  };
  const Expected expected[] = {{"<untitled1>", "", false, 250.0},
                               {"bell.gralmix", "/designs/bell.gralmix", true, 250.0},
                               {"horn.gralmix", "/designs/horn.gralmix", true, 500.0},
                               {"drum.gralmix", "/designs/drum.gralmix", true, 900.0}};
  const auto& entries = session.History().Entries();
  ASSERT_EQ(entries.size(), std::size(expected));
  ASSERT_EQ(hooks.entries, (std::vector<std::size_t>{0, 1, 2, 3}));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].name, expected[i].name);
    EXPECT_EQ(entries[i].path, expected[i].path);
    EXPECT_EQ(entries[i].saved, expected[i].saved);
    EXPECT_EQ(entries[i].sound.layers[0].main.frequency, expected[i].frequency);
    EXPECT_EQ(entries[i].sound.pcmSize, 0);
  }
  session.EraseHistory();
  EXPECT_TRUE(session.History().Entries().empty());
}

// Ending the session is a clean end: the recovery file goes.
TEST_F(EditorSessionTest, EndingTheSessionRemovesTheRecovery) {
  session.EditFields(Sine(250.0));
  IdlePass();
  ASSERT_EQ(Kept(), 250.0);
  const std::string path = session.Recovery()->DataPath();
  session.EndRecovery();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(session.Recovery(), nullptr);
  session.KeepRecovery();  // without a keeper: nothing to do
}

}  // namespace
