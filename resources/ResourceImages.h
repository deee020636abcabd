#pragma once
// The program's images, embedded at build time from the PNG files in resources/
// and looked up by their resource names ("PNG_SHARP", "ICON_KSTR1", ...).

#include <cstddef>
#include <vector>

#include <wx/bitmap.h>
#include <wx/iconbndl.h>
#include <wx/string.h>

struct EmbeddedResource {
  const char* name;  // resource name, e.g. "PNG_SHARP"
  const char* type;  // "PNG" for images, "ICON" for the sizes of an icon group
  const unsigned char* data;
  std::size_t size;
};

extern const EmbeddedResource kEmbeddedResources[];
extern const std::size_t kEmbeddedResourceCount;

// Every embedded resource of that name and type, in table order (an icon group
// has one per size). Empty when there is none.
std::vector<const EmbeddedResource*> FindEmbeddedResources(const wxString& name,
                                                           const wxString& type);

// Registers the PNG handler when it is missing, so decoding never logs
// "no handler" (which would pop a box in a GUI run).
void EnsurePngHandler();

// Decodes the resource of that name and type "PNG". An invalid bitmap when the
// name is unknown or the data does not decode.
wxBitmap BitmapFromResource(const wxString& name);

// All sizes of an icon group; an empty bundle when the name is unknown.
wxIconBundle IconBundleFromResource(const wxString& name);
