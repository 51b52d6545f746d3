// A panel's picture: an off-screen picture a script owns through a vtNative
// value, with a colour key for when it is copied or shown as a map.
#pragma once
#include <memory>

#include "runtime/hostobject.h"
#include "surface.h"

namespace mevok {

class TPanelPicture : public THostObject {
 public:
  static constexpr THostKind kKind = THostKind::Picture;
  TPanelPicture(int width, int height) : THostObject(kKind), surface(std::make_shared<TSurface>(width, height)) {
    surface->Fill({0, 0, surface->Width(), surface->Height()}, 0xFF000000u);
  }
  explicit TPanelPicture(std::shared_ptr<TSurface> s) : THostObject(kKind), surface(std::move(s)) {}
  const char* TypeName() const override { return "TDirectDrawSurface"; }

  // Shared with the map sprites that show it, which may outlive the picture.
  std::shared_ptr<TSurface> surface;
  uint32_t colorKey = 0xFF000000u;  // black at creation
};

// The file a panel name stands for inside the page's "files" folder (created
// when create is set); empty when the name leads outside it.
std::string PanelFilePath(const std::string& name, bool create);

}  // namespace mevok
