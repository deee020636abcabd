/*
 * Looks up PNG data embedded at build time by name and type and decodes it with wxWidgets into a
 * bitmap or an icon bundle. Both decoders go through DecodePng, which registers the PNG handler if
 * needed and silences logging, so bad data comes back as an invalid image for the caller to drop.
 */
#include "resources/ResourceImages.h"

#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

std::vector<const EmbeddedResource*> FindEmbeddedResources(const wxString& name,
                                                           const wxString& type) {
  std::vector<const EmbeddedResource*> found;
  for (std::size_t i = 0; i < kEmbeddedResourceCount; ++i) {
    const EmbeddedResource& r = kEmbeddedResources[i];
    // Every match is kept, not only the first, so an icon group yields one entry per size.
    if (name == r.name && type == r.type) found.push_back(&r);
  }
  return found;
}

void EnsurePngHandler() {
  // Checking first keeps repeated calls from registering a second handler.
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
}

namespace {

wxImage DecodePng(const EmbeddedResource& r) {
  EnsurePngHandler();
  wxMemoryInputStream stream(r.data, r.size);
  wxImage image;
  wxLogNull quiet;  // a broken image yields an invalid bitmap, never a box
  image.LoadFile(stream, wxBITMAP_TYPE_PNG);
  return image;
}

}  // namespace

wxBitmap BitmapFromResource(const wxString& name) {
  const std::vector<const EmbeddedResource*> found = FindEmbeddedResources(name, "PNG");
  if (found.empty()) return wxBitmap();
  // Only the first match is decoded; later entries of the same name are ignored.
  const wxImage image = DecodePng(*found.front());
  return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxIconBundle IconBundleFromResource(const wxString& name) {
  wxIconBundle bundle;
  for (const EmbeddedResource* r : FindEmbeddedResources(name, "ICON")) {
    const wxImage image = DecodePng(*r);
    // A size that fails to decode is skipped, so the bundle may hold fewer icons than the group,
    // or none.
    if (!image.IsOk()) continue;
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    bundle.AddIcon(icon);
  }
  return bundle;
}
