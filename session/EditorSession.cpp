#include "session/EditorSession.h"

#include <utility>

namespace editing {

namespace {

bool SameQuality(const gmxio::GralmixSound& a, const gmxio::GralmixSound& b) {
  return a.channels == b.channels && a.samplesPerSecond == b.samplesPerSecond &&
         a.bitsPerSample == b.bitsPerSample;
}

void CopyQuality(const gmxio::GralmixSound& from, gmxio::GralmixSound& to) {
  to.channels = from.channels;
  to.samplesPerSecond = from.samplesPerSecond;
  to.bitsPerSample = from.bitsPerSample;
}

}  // namespace

EditorSession::EditorSession(SessionHooks* hooks)
    : hooks_(hooks != nullptr ? hooks : &defaultHooks_) {
  design_ = WhatCounts(fields_);
  recordedDesign_ = design_;
  undo_.Reset(fields_);
}

// The keeper goes first: a session that ends without a crash leaves nothing to recover.
EditorSession::~EditorSession() {
  recovery_.reset();
}

gmxio::GralmixSound EditorSession::WhatCounts(const gmxio::GralmixSound& fields) {
  gmxio::GralmixSound sound;
  for (int layer = 0; layer < gmxio::GralmixSound::kLayerCount; ++layer) {
    const bool enabled = fields.layerEnabled[layer];
    sound.layerEnabled[layer] = enabled;
    if (!enabled) continue;
    const gmxio::SoundLayer& source = fields.layers[layer];
    gmxio::SoundLayer& target = sound.layers[layer];
    target.pan = source.pan;
    target.points = source.points;
    for (int j = 0; j < gmxio::SoundLayer::kOscillatorCount; ++j)
      if (source.Oscillator(j).type != 0) target.Oscillator(j) = source.Oscillator(j);
  }
  sound.sampleCount = fields.sampleCount;
  CopyQuality(fields, sound);
  return sound;
}

bool EditorSession::IsDesignUnsaved() const {
  return !savedDesign_ || !gmxio::GralmixSound::SameDesign(design_, *savedDesign_);
}

void EditorSession::EditFields(const gmxio::GralmixSound& fields) {
  fields_ = fields;
  CopyQuality(design_, fields_);
  const gmxio::GralmixSound candidate = WhatCounts(fields_);
  if (!gmxio::GralmixSound::SameDesign(candidate, design_)) {
    design_ = candidate;
    changed_ = true;
  }
  RefreshSavedFlag();
}

void EditorSession::SetBuildQuality(gmxio::GMXCHANNEL channels,
                                    gmxio::GMXSAMPLESPERSEC samplesPerSecond,
                                    gmxio::GMXSAMPLEBIT bitsPerSample) {
  gmxio::GralmixSound quality;
  quality.channels = channels;
  quality.samplesPerSecond = samplesPerSecond;
  quality.bitsPerSample = bitsPerSample;
  if (SameQuality(quality, design_)) return;
  CopyQuality(quality, fields_);
  CopyQuality(quality, design_);
  // A quality-only change rebuilds, but that build records no history entry.
  pendingActions_ |= NoHistory;
  changed_ = true;
}

bool EditorSession::TakeUndoStep(bool pointerHeld) {
  // A drag on a view holds the pointer from press to release: the whole drag is one step.
  if (typing_ || pointerHeld) return false;
  if (gmxio::GralmixSound::SameDesign(design_, recordedDesign_)) return false;
  undo_.Record(fields_);
  recordedDesign_ = design_;
  return true;
}

std::optional<gmxio::GralmixSound> EditorSession::ShowState(bool forward, bool pointerHeld) {
  // A number being typed counts as a step of its own first.
  typing_ = false;
  TakeUndoStep(pointerHeld);
  if (forward ? !undo_.CanRedo() : !undo_.CanUndo()) return std::nullopt;
  gmxio::GralmixSound state = forward ? undo_.Redo() : undo_.Undo();
  EditFields(state);
  recordedDesign_ = design_;
  state = fields_;
  return state;
}

std::optional<gmxio::GralmixSound> EditorSession::Undo(bool pointerHeld) {
  return ShowState(false, pointerHeld);
}

std::optional<gmxio::GralmixSound> EditorSession::Redo(bool pointerHeld) {
  return ShowState(true, pointerHeld);
}

void EditorSession::BeginNewDesign() {
  undo_.Reset(fields_);
  recordedDesign_ = design_;
  typing_ = false;
}

void EditorSession::StartedUntitled(const std::string& name) {
  savedDesign_ = design_;
  RefreshSavedFlag();
  pendingActions_ = ForceBuild | NoHistory | MarkSaved;
  name_ = name;
  path_.clear();
  BeginNewDesign();
}

void EditorSession::Opened(const std::string& name, const std::string& path) {
  savedDesign_ = design_;  // what the file holds, as the fields show it
  RefreshSavedFlag();
  name_ = name;
  path_ = path;
  BeginNewDesign();
  pendingActions_ = ForceBuild | MarkSaved;
}

void EditorSession::SavedAs(const std::string& name, const std::string& path) {
  name_ = name;
  path_ = path;
  savedDesign_ = design_;
  RefreshSavedFlag();
  AddHistoryEntry(name_, true, design_, path_);
  KeepRecovery();
}

void EditorSession::Recovered(const std::string& name, const std::string& path) {
  name_ = name;
  path_ = path;
  savedDesign_.reset();  // no file holds it: unsaved until it is saved
  RefreshSavedFlag();
  BeginNewDesign();
  pendingActions_ = ForceBuild | NoHistory;
  KeepRecovery();  // this session keeps it from now on
}

void EditorSession::RecalledSameDocument() {
  // The document's file is what it was: the design is saved when it is what was last opened or
  // saved, whichever entry it came from.
  BeginNewDesign();
  pendingActions_ = Play | NoHistory;
}

void EditorSession::RecalledDocument(const std::string& name, const std::string& path,
                                     bool savedMark) {
  pendingActions_ = ForceBuild | PlayIfBuilt | NoHistory | (savedMark ? MarkSaved : 0u);
  name_ = name;
  // Save writes only the entry's own file; an entry of an untitled design stays untitled.
  path_ = path;
  // An entry marked saved is its file's design; any other is work that no file holds.
  if (savedMark)
    savedDesign_ = design_;
  else
    savedDesign_.reset();
  RefreshSavedFlag();
  BeginNewDesign();
}

void EditorSession::ProcessPendingActions() {
  const unsigned actions = pendingActions_;
  const bool build = (changed_ && (actions & BuildIfChanged)) || (actions & ForceBuild);
  if (build) {
    result_ = design_;
    result_.Build();
    hooks_->ResultBuilt();
    changed_ = false;
    if (!(actions & NoHistory)) AddHistoryEntry(name_, (actions & MarkSaved) != 0, design_, path_);
    if (actions & MarkSaved) {
      savedDesign_ = design_;
      RefreshSavedFlag();
    }
    if ((actions & (PlayIfBuilt | Play)) && result_.pcmSize != 0) hooks_->Play(result_);
  } else if ((actions & Play) && result_.pcmSize != 0) {
    hooks_->Play(result_);
  }
  pendingActions_ = 0;
}

void EditorSession::AddHistoryEntry(const std::string& name, bool saved,
                                    const gmxio::GralmixSound& design, const std::string& path) {
  hooks_->HistoryEntryAdded(history_.Add(name, saved, design, path));
}

void EditorSession::AttachRecovery(std::unique_ptr<gmxio::DesignRecovery> recovery) {
  recovery_ = std::move(recovery);
  kept_ = false;
}

void EditorSession::KeepRecovery() {
  if (!recovery_) return;
  if (saved_) {
    // The design is in its file (or is the untouched new design): nothing to recover.
    if (kept_) recovery_->Discard();
    kept_ = false;
    return;
  }
  if (kept_ && keptName_ == name_ && keptPath_ == path_ &&
      gmxio::GralmixSound::SameDesign(keptDesign_, design_))
    return;
  recovery_->Keep({design_, name_, path_});
  keptDesign_ = design_;
  keptName_ = name_;
  keptPath_ = path_;
  kept_ = true;
}

void EditorSession::RefreshSavedFlag() {
  saved_ = savedDesign_ && gmxio::GralmixSound::SameDesign(design_, *savedDesign_);
}

}  // namespace editing
