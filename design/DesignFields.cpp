/*
 * Maps every field of a design to a flat index and a JSON Pointer, and reads, writes and rounds
 * field values. MakeAll lays the fields out once, in exactly the order IndexOf computes by
 * arithmetic, so All()[IndexOf(f)] equals f. Resolve splits a pointer into unescaped tokens and
 * walks them to the layer, point, oscillator or single field they reach. It then marks in a Mask
 * every field of All() that lies under that spot. Set, Round and SetRounded work on one field;
 * RoundAll and CopyFields apply them across All() or a Mask.
 */
#include "design/DesignFields.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace gmxio {

namespace {

using noise::FieldId;
using noise::FieldKind;
using Field = DesignFields::Field;

// Oscillator member names in the order of the oscillator indexes 0, 1, 2; Pointer writes them and
// Resolve matches tokens against them.
constexpr const char* kOscillatorNames[SoundLayer::kOscillatorCount] = {"main", "fm", "volume"};
// The order of these two lists is the order of a point's and an oscillator's fields in All();
// IndexOf and Resolve take positions from them, so reordering either moves fields.
constexpr FieldId kPointFields[DesignFields::kPointFieldCount] = {
    FieldId::PointEnabled, FieldId::PointSeconds, FieldId::PointPercent};
constexpr FieldId kOscillatorFields[DesignFields::kOscillatorFieldCount] = {
    FieldId::WaveType, FieldId::Reverse, FieldId::Frequency, FieldId::Volume, FieldId::Offset};

// Fills the table in the layout IndexOf assumes: the length first, then for each layer its switch,
// pan, every point's fields and every oscillator's fields. The assert checks that the loops
// produced exactly kCount fields.
std::array<Field, DesignFields::kCount> MakeAll() {
  std::array<Field, DesignFields::kCount> all{};
  std::size_t i = 0;
  all[i++] = DesignFields::SampleCount();
  for (int l = 0; l < GralmixSound::kLayerCount; ++l) {
    all[i++] = DesignFields::OfLayer(FieldId::LayerEnabled, l);
    all[i++] = DesignFields::OfLayer(FieldId::Pan, l);
    for (int p = 0; p < SoundLayer::kPointCount; ++p)
      for (FieldId id : kPointFields) all[i++] = DesignFields::OfPoint(id, l, p);
    for (int j = 0; j < SoundLayer::kOscillatorCount; ++j)
      for (FieldId id : kOscillatorFields) all[i++] = DesignFields::OfOscillator(id, l, j);
  }
  assert(i == all.size());
  return all;
}

// Position of id in a fixed field list, or -1; IndexOf uses the -1 to tell a point field from an
// oscillator field.
template <std::size_t N>
int PositionOf(const FieldId (&ids)[N], FieldId id) {
  for (std::size_t i = 0; i < N; ++i)
    if (ids[i] == id) return static_cast<int>(i);
  return -1;
}

// One reference token of a pointer, unescaped ("~1" is "/", "~0" is "~"); false for a "~" that
// is neither.
bool Unescape(const std::string& token, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (token[i] != '~') {
      out += token[i];
      continue;
    }
    // A "~" at the end or before any other character makes the token invalid: "a~2" fails, while
    // "a~01" becomes "a~1".
    if (i + 1 == token.size() || (token[i + 1] != '0' && token[i + 1] != '1')) return false;
    out += token[i + 1] == '0' ? '~' : '/';
    // Skips the escape digit, so in "~01" the "1" is kept as a plain character and not read as
    // part of a second escape.
    ++i;
  }
  return true;
}

// An array index token: digits without a leading zero, below count.
bool Index(const std::string& token, int count, int& index) {
  // At most three digits, and a lone "0" is accepted but "01" is not; the length cap keeps index *
  // 10 far from overflow. With count 4, "3" gives 3 and "4" fails.
  if (token.empty() || token.size() > 3 || (token.size() > 1 && token[0] == '0')) return false;
  index = 0;
  for (const char c : token) {
    if (c < '0' || c > '9') return false;
    index = index * 10 + (c - '0');
  }
  return index < count;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string list;
  // Comma-separated list for failure reasons: {"a", "b"} gives "a, b".
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

// What an object of the design holds, for a reason: its members, or its indexes.
std::string Members(const std::vector<std::string>& names) {
  return "it holds " + Joined(names);
}

// Indexes(4) gives "its items are numbered 0 to 3".
std::string Indexes(int count) {
  return "its items are numbered 0 to " + std::to_string(count - 1);
}

}  // namespace

// Built on the first call and kept; a function-local static is initialised once, even when several
// threads make the first call.
const std::array<Field, DesignFields::kCount>& DesignFields::All() {
  static const std::array<Field, kCount> all = MakeAll();
  return all;
}

// Computes the place instead of searching All(). Layer blocks of kLayerFieldCount start at 1,
// after the length, and each block holds the switch, the pan, the points, then the oscillators.
// For example, layer 1, oscillator 0, frequency gives 1 + kLayerFieldCount + 2 + kPointCount * 3 +
// 0 * 5 + 2.
int DesignFields::IndexOf(const Field& field) {
  if (field.id == FieldId::SampleCount) return 0;
  int index = 1 + field.layer * kLayerFieldCount;
  if (field.id == FieldId::LayerEnabled) return index;
  if (field.id == FieldId::Pan) return index + 1;
  index += 2;
  const int inPoint = PositionOf(kPointFields, field.id);
  if (inPoint >= 0) return index + field.point * kPointFieldCount + inPoint;
  index += SoundLayer::kPointCount * kPointFieldCount;
  return index + field.oscillator * kOscillatorFieldCount + PositionOf(kOscillatorFields, field.id);
}

const char* DesignFields::OscillatorName(int oscillator) {
  return kOscillatorNames[oscillator];
}

// Adds a segment only for each of layer, point and oscillator that is not -1, so the length gets a
// single token. Layer 0, oscillator 0 gives "/layers/0/main/" and then the table's member name for
// the field.
std::string DesignFields::Pointer(const Field& field) {
  std::string pointer;
  if (field.layer >= 0) pointer = "/layers/" + std::to_string(field.layer);
  if (field.point >= 0) pointer += "/envelope/" + std::to_string(field.point);
  if (field.oscillator >= 0) pointer += std::string("/") + OscillatorName(field.oscillator);
  return pointer + "/" + field.Spec().member;
}

bool DesignFields::Resolve(const std::string& pointer, Mask& fields, std::string& reason) {
  // Cleared first, so a failure returns with no field marked.
  fields.reset();
  if (!pointer.empty() && pointer[0] != '/') {
    reason = "\"" + pointer + "\" is not a JSON Pointer: it must start with \"/\"";
    return false;
  }
  // Split into unescaped tokens.
  std::vector<std::string> tokens;
  // An empty pointer makes no tokens and so names the whole design. Otherwise each "/" starts a
  // token, so "/" alone gives one empty token, which then fails as no member of the design.
  for (std::size_t start = 1; start <= pointer.size() && !pointer.empty();) {
    // Without a further "/", the token runs to the end of the pointer; a trailing "/" gives a
    // final empty token, so "/layers/" fails on an empty index.
    const std::size_t end = std::min(pointer.find('/', start), pointer.size());
    std::string token;
    if (!Unescape(pointer.substr(start, end - start), token)) {
      reason = "\"" + pointer + "\" is not a JSON Pointer: \"~\" must be followed by 0 or 1";
      return false;
    }
    tokens.push_back(token);
    start = end + 1;
  }

  // Walk down: what is left of the pointer narrows the fields of the object reached so far.
  int layer = -1, point = -1, oscillator = -1;
  bool inLayers = false, inEnvelope = false;
  // Points at leaf once a token has named a single field; any token after that fails because a
  // value has no members.
  const FieldId* only = nullptr;
  FieldId leaf{};
  // Words the part of the pointer matched so far and the token that failed: for "/layers/9" the
  // reached part is "/layers" and the missing member is "9".
  auto fail = [&](std::size_t depth, const std::string& why) {
    std::string reached;
    for (std::size_t i = 0; i < depth; ++i) reached += "/" + tokens[i];
    reason = "\"" + pointer + "\" names no field of a design: " +
             (reached.empty() ? std::string("the design") : "\"" + reached + "\"") + " has no \"" +
             tokens[depth] + "\" (" + why + ")";
    return false;
  };
  // These lists both match tokens and word failures. A layer's members are its three fixed names,
  // then the oscillator names. An oscillator's members are "type", then the table's names, so
  // "type" and the table's name for the wave type both name that field.
  std::vector<std::string> layerMembers{"enabled", "pan", "envelope"};
  for (const char* name : kOscillatorNames) layerMembers.emplace_back(name);
  std::vector<std::string> oscillatorMembers{"type"};
  for (FieldId id : kOscillatorFields) oscillatorMembers.emplace_back(noise::Spec(id).member);
  std::vector<std::string> pointMembers;
  for (FieldId id : kPointFields) pointMembers.emplace_back(noise::Spec(id).member);

  for (std::size_t depth = 0; depth < tokens.size(); ++depth) {
    const std::string& token = tokens[depth];
    if (only != nullptr) return fail(depth, "it is a value, not an object");
    // The first token picks the length, which is named by either "sampleCount" or "seconds", or
    // the layers array.
    if (depth == 0) {
      if (token == "sampleCount" || token == "seconds") {
        leaf = FieldId::SampleCount;
        only = &leaf;
      } else if (token == "layers") {
        inLayers = true;
      } else {
        return fail(depth, Members({"sampleCount", "seconds", "layers"}));
      }
    } else if (inLayers && layer < 0) {
      if (!Index(token, GralmixSound::kLayerCount, layer))
        return fail(depth, Indexes(GralmixSound::kLayerCount));
    } else if (inEnvelope && point < 0) {
      if (!Index(token, SoundLayer::kPointCount, point))
        return fail(depth, Indexes(SoundLayer::kPointCount));
    } else if (point >= 0) {
      const auto at = std::find(pointMembers.begin(), pointMembers.end(), token);
      if (at == pointMembers.end()) return fail(depth, Members(pointMembers));
      leaf = kPointFields[at - pointMembers.begin()];
      only = &leaf;
    } else if (oscillator >= 0) {
      if (token == "type") {
        leaf = FieldId::WaveType;
      } else {
        // The search starts after "type", so subtracting 1 from the match's offset gives its place
        // in kOscillatorFields.
        const auto at = std::find(oscillatorMembers.begin() + 1, oscillatorMembers.end(), token);
        if (at == oscillatorMembers.end()) return fail(depth, Members(oscillatorMembers));
        leaf = kOscillatorFields[at - oscillatorMembers.begin() - 1];
      }
      only = &leaf;
    } else {  // in a layer
      if (token == "enabled" || token == "pan") {
        leaf = token == "pan" ? FieldId::Pan : FieldId::LayerEnabled;
        only = &leaf;
      } else if (token == "envelope") {
        inEnvelope = true;
      } else {
        // Searches only the oscillator names after "enabled", "pan" and "envelope", so the match's
        // offset less 3 is the oscillator index. A failure still lists all of a layer's members.
        const auto at = std::find(layerMembers.begin() + 3, layerMembers.end(), token);
        if (at == layerMembers.end()) return fail(depth, Members(layerMembers));
        oscillator = static_cast<int>(at - layerMembers.begin() - 3);
      }
    }
  }

  // Marks each field under what was reached. A layer restricts to that layer and leaves out the
  // length. An envelope restricts to point fields, of one point if one was given. An oscillator
  // restricts to its fields, and a leaf to that one id. For example, "/layers/1/envelope" marks
  // every point field of layer 1, and "" marks all fields.
  for (int i = 0; i < kCount; ++i) {
    const Field& field = All()[static_cast<std::size_t>(i)];
    const bool in = (!inLayers || layer < 0 || field.layer == layer) &&
                    (!inLayers || field.layer >= 0) &&
                    (!inEnvelope || (field.point >= 0 && (point < 0 || field.point == point))) &&
                    (oscillator < 0 || field.oscillator == oscillator) &&
                    (only == nullptr || field.id == *only);
    fields[static_cast<std::size_t>(i)] = in;
  }
  return true;
}

double DesignFields::Get(const GralmixSound& design, const Field& field) {
  switch (field.id) {
    case FieldId::SampleCount:
      // A negative stored count is read as unsigned, so it comes back as a large positive number.
      return static_cast<std::uint32_t>(design.sampleCount);  // unsigned, as the format holds it
    case FieldId::LayerEnabled:
      return design.layerEnabled[field.layer] ? 1 : 0;
    case FieldId::Pan:
      return design.layers[field.layer].pan;
    case FieldId::PointEnabled:
      return design.layers[field.layer].points[field.point].enabled ? 1 : 0;
    case FieldId::PointSeconds:
      return design.layers[field.layer].points[field.point].time;
    case FieldId::PointPercent:
      return design.layers[field.layer].points[field.point].level;
    default:
      break;
  }
  // Only oscillator fields get here; they need field.oscillator set, and the final default returns
  // the offset.
  const SoundOscillator& osc = design.layers[field.layer].Oscillator(field.oscillator);
  switch (field.id) {
    case FieldId::WaveType:
      return osc.type;
    case FieldId::Reverse:
      return osc.reverse ? 1 : 0;
    case FieldId::Frequency:
      return osc.frequency;
    case FieldId::Volume:
      return osc.volume;
    default:
      return osc.offset;
  }
}

void DesignFields::Set(GralmixSound& design, const Field& field, double value) {
  // Cut toward zero, within the range of an int; not a number is 0.
  const auto whole = [value] {
    // NaN gives 0 and values at or below INT_MIN give INT_MIN. Otherwise the value is cut toward
    // zero: 2.9 gives 2, -2.9 gives -2, and 1e12 gives INT_MAX.
    if (!(value > INT_MIN)) return std::isnan(value) ? 0 : INT_MIN;
    return value < INT_MAX ? static_cast<int>(value) : INT_MAX;
  };
  switch (field.id) {
    case FieldId::SampleCount:
      // The count is unsigned, as the format holds it.
      design.sampleCount =
          static_cast<int>(static_cast<std::uint32_t>(!(value > 0)           ? 0.0
                                                      : value < 4294967295.0 ? value
                                                                             : 4294967295.0));
      return;
    case FieldId::LayerEnabled:
      // Any nonzero value turns a switch on, NaN included, since NaN != 0 is true.
      design.layerEnabled[field.layer] = value != 0;
      return;
    case FieldId::Pan:
      design.layers[field.layer].pan = whole();
      return;
    case FieldId::PointEnabled:
      design.layers[field.layer].points[field.point].enabled = value != 0;
      return;
    case FieldId::PointSeconds:
      // Seconds and the oscillator's frequency, volume and offset are stored as given, without
      // limiting or rounding.
      design.layers[field.layer].points[field.point].time = value;
      return;
    case FieldId::PointPercent:
      design.layers[field.layer].points[field.point].level = whole();
      return;
    default:
      break;
  }
  SoundOscillator& osc = design.layers[field.layer].Oscillator(field.oscillator);
  switch (field.id) {
    case FieldId::WaveType:
      osc.type = whole();
      return;
    case FieldId::Reverse:
      osc.reverse = value != 0;
      return;
    case FieldId::Frequency:
      osc.frequency = value;
      return;
    case FieldId::Volume:
      osc.volume = value;
      return;
    default:
      osc.offset = value;
      return;
  }
}

double DesignFields::Round(const noise::FieldSpec& spec, double value) {
  // Switches become exactly 0 or 1, and NaN turns them off.
  if (spec.kind == FieldKind::Switch) return value != 0 && !std::isnan(value) ? 1 : 0;
  double shown = ToShown(spec, value);
  // The negated test also sends NaN to the minimum.
  if (!(shown >= spec.minimum)) shown = spec.minimum;
  if (shown > spec.maximum) shown = spec.maximum;
  char text[64];
  // Printing and reading back makes the result match the editor's text: with 1 decimal, 440.26
  // prints as "440.3" and returns 440.3.
  std::snprintf(text, sizeof text, "%.*f", spec.decimals, shown);
  shown = std::strtod(text, nullptr);
  // -0.0 == 0 is true, so both zeros return a positive 0 without going through FromShown.
  if (shown == 0) return 0.0;  // never "-0"
  return FromShown(spec, shown);
}

double DesignFields::FromShown(const noise::FieldSpec& spec, double shown) {
  // With one design unit per shown unit, the value passes unchanged.
  if (spec.perShownUnit == 1) return shown;
  // A whole number in the design's unit, rounded half away from zero.
  const double held = shown * spec.perShownUnit;
  // With a scale of 1000, 1.2345 gives 1234.5, which rounds to 1235, and -1234.5 rounds to -1235.
  return held > 0 ? std::floor(held + 0.5) : std::ceil(held - 0.5);
}

bool DesignFields::SetRounded(GralmixSound& design, const Field& field, double value) {
  // Compares the values read back, so a value that rounds to what is already stored reports no
  // change; a stored NaN compares unequal to anything and counts as a change.
  const double before = Get(design, field);
  Set(design, field, Round(field.Spec(), value));
  return Get(design, field) != before;
}

void DesignFields::RoundAll(GralmixSound& design) {
  // Rounds each field to itself, so every value ends within its range and decimals and every
  // switch is 0 or 1.
  for (const Field& field : All()) SetRounded(design, field, Get(design, field));
}

// Copies the raw values with Set and does not round them; fields whose bit is clear keep design's
// values.
void DesignFields::CopyFields(const GralmixSound& source, const Mask& mask, GralmixSound& design) {
  for (int i = 0; i < kCount; ++i) {
    if (!mask[static_cast<std::size_t>(i)]) continue;
    const Field& field = All()[static_cast<std::size_t>(i)];
    Set(design, field, Get(source, field));
  }
}

// Formats a value already in the shown unit, with no limiting or unit change: 1 decimal and 440
// give "440.0".
std::string DesignFields::Text(const noise::FieldSpec& spec, double shown) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", spec.decimals, shown);
  return text;
}

}  // namespace gmxio
