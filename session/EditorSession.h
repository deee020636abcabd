#pragma once
// The design being edited and everything that follows from it, each held in one place: every
// field as it stands and the design that counts, the build quality, the copy last opened or
// saved with the document's name and file, the undo steps, crash recovery, the last build and
// the actions still pending, and the history of the designs met. The window shows the session and
// reports the user's gestures to it; nothing here knows the toolkit, so a session is tested without
// a display.

#include <memory>
#include <optional>
#include <string>

#include "design/GralmixSound.h"
#include "session/DesignRecovery.h"
#include "session/SessionHistory.h"
#include "session/SessionHooks.h"
#include "session/UndoHistory.h"

namespace editing {

class EditorSession {
 public:
  // Pending-action bits, carried out and cleared by ProcessPendingActions.
  enum PendingAction : unsigned {
    BuildIfChanged = 0x01,
    ForceBuild = 0x02,
    PlayIfBuilt = 0x04,
    Play = 0x08,
    NoHistory = 0x10,
    MarkSaved = 0x40,
  };

  // hooks outlives the session; without hooks, builds play through the document.
  explicit EditorSession(SessionHooks* hooks = nullptr);
  ~EditorSession();
  EditorSession(const EditorSession&) = delete;
  EditorSession& operator=(const EditorSession&) = delete;

  // The design that every field makes: a switched-off layer or a "None" oscillator keeps the
  // defaults, so its settings never make the design differ. The quality is kept.
  static gmxio::GralmixSound WhatCounts(const gmxio::GralmixSound& fields);

  // What the session holds.
  // Every field as it stands (switched-off layers and "None" oscillators included), with the
  // build quality.
  const gmxio::GralmixSound& Fields() const { return fields_; }
  // The design that counts, with the build quality: what is built, saved and kept.
  const gmxio::GralmixSound& Design() const { return design_; }
  // The last build.
  const gmxio::GralmixSound& Result() const { return result_; }
  gmxio::GralmixSound& Result() { return result_; }
  const std::string& Name() const { return name_; }  // UTF-8
  // The full path of the design's file (UTF-8); empty for a design that no file holds.
  const std::string& Path() const { return path_; }
  // The design as last opened or saved; none when no file holds the design being edited.
  const std::optional<gmxio::GralmixSound>& SavedDesign() const { return savedDesign_; }
  // Whether the design is the one last opened or saved (the title's saved mark).
  bool IsSaved() const { return saved_; }
  // Whether the design differs from the one last opened or saved (or no file holds it).
  bool IsDesignUnsaved() const;
  // Whether the design changed since the last build.
  bool HasUnbuiltChanges() const { return changed_; }
  unsigned PendingActions() const { return pendingActions_; }
  const gmxio::UndoHistory& UndoSteps() const { return undo_; }
  // Whether a number is being typed in a field: a step still to be taken.
  bool IsTyping() const { return typing_; }
  bool CanUndo() const { return undo_.CanUndo() || typing_; }
  bool CanRedo() const { return undo_.CanRedo(); }
  gmxio::GMXCHANNEL BuildChannels() const { return fields_.channels; }
  gmxio::GMXSAMPLESPERSEC BuildSamplesPerSecond() const { return fields_.samplesPerSecond; }
  gmxio::GMXSAMPLEBIT BuildBitsPerSample() const { return fields_.bitsPerSample; }
  // Whether the document is the one of this name and file (two files of one name in two folders
  // are two documents).
  bool IsDocument(const std::string& name, const std::string& path) const {
    return name == name_ && path == path_;
  }

  // Gestures. A design that the window shows is first shown and read back (EditFields), then
  // the gesture says what it was.
  // The fields as the window reads them; the build quality stays the session's. A change of the
  // design marks it for building; a change of the quality alone builds without a history entry.
  void EditFields(const gmxio::GralmixSound& fields);
  // The build quality; it changes the design as an edit of the fields does.
  void SetBuildQuality(gmxio::GMXCHANNEL channels, gmxio::GMXSAMPLESPERSEC samplesPerSecond,
                       gmxio::GMXSAMPLEBIT bitsPerSample);
  // Typing in a field begins or ends.
  void SetTyping(bool typing) { typing_ = typing; }
  // A change of the design since the last step becomes an undo step holding every field, once
  // no drag holds the pointer and no number is being typed. Returns whether a step was taken.
  bool TakeUndoStep(bool pointerHeld);
  // Undo and Redo: a number being typed is first a step of its own. The state reached becomes
  // the fields (the window shows them); none when there is no step to take.
  std::optional<gmxio::GralmixSound> Undo(bool pointerHeld = false);
  std::optional<gmxio::GralmixSound> Redo(bool pointerHeld = false);
  // The next untitled number: 1 for the first untitled design of the session.
  int NextUntitledNumber() { return ++untitledCounter_; }
  // File > New: the fields hold the default design, under the given untitled name.
  void StartedUntitled(const std::string& name);
  // A file was read into the fields: its design as the fields show it is the saved one.
  void Opened(const std::string& name, const std::string& path);
  // The design in the fields was written to path under name.
  void SavedAs(const std::string& name, const std::string& path);
  // A design brought back after a crash is in the fields: unsaved until it is saved.
  void Recovered(const std::string& name, const std::string& path);
  // A history entry was shown in the fields: of this very document (played at once), or of
  // another one (built and played; marked saved when the entry stands for its file).
  void RecalledSameDocument();
  void RecalledDocument(const std::string& name, const std::string& path, bool savedMark);
  // A design met otherwise (a file added to the history): a new entry of the history.
  void AddHistoryEntry(const std::string& name, bool saved, const gmxio::GralmixSound& design,
                       const std::string& path);
  void EraseHistory() { history_.Erase(); }
  const SessionHistory& History() const { return history_; }
  // The history as its window shows it (Erase History erases it there).
  SessionHistory& History() { return history_; }

  // Replaces or adds to the actions the next pass carries out.
  void RequestActions(unsigned actions) { pendingActions_ = actions; }
  void AddActions(unsigned actions) { pendingActions_ |= actions; }
  // Build+Play: play even when nothing changed, build only when it did.
  void RequestBuildPlay() { pendingActions_ = Play | BuildIfChanged; }
  // Builds, plays, records and marks as the pending actions say, then clears them.
  void ProcessPendingActions();

  // Crash recovery. The keeper the session hands its design to; none until attached.
  void AttachRecovery(std::unique_ptr<gmxio::DesignRecovery> recovery);
  gmxio::DesignRecovery* Recovery() { return recovery_.get(); }
  // A clean end: the keeper removes its files.
  void EndRecovery() { recovery_.reset(); }
  // Hands the design to the keeper when it, its name or its file changed since last handed;
  // has the recovery removed when the design is the saved one.
  void KeepRecovery();

 private:
  void RefreshSavedFlag();
  // The undo steps start again from the fields.
  void BeginNewDesign();
  std::optional<gmxio::GralmixSound> ShowState(bool forward, bool pointerHeld);

  SessionHooks defaultHooks_;
  SessionHooks* hooks_;

  gmxio::GralmixSound fields_;
  gmxio::GralmixSound design_;
  gmxio::GralmixSound result_;
  std::string name_;
  std::string path_;
  std::optional<gmxio::GralmixSound> savedDesign_;
  int untitledCounter_ = 0;

  gmxio::UndoHistory undo_;
  gmxio::GralmixSound recordedDesign_;  // the design at the last undo step
  bool typing_ = false;

  SessionHistory history_;

  std::unique_ptr<gmxio::DesignRecovery> recovery_;
  // What the recovery keeper was last handed.
  gmxio::GralmixSound keptDesign_;
  std::string keptName_, keptPath_;
  bool kept_ = false;

  unsigned pendingActions_ = 0;
  bool changed_ = false;  // the design changed since the last build
  bool saved_ = true;     // the design is the one last opened or saved
};

}  // namespace editing
