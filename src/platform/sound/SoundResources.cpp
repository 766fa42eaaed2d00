/*
 * Looks up wave images by case-folded name, first the built-in one and then a process-wide
 * registry behind a mutex. Registration adds to that registry, and a lookup hands out a view into
 * the stored bytes rather than a copy.
 */
#include "platform/sound/SoundResources.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>

#include "platform/sound/ClickResource.h"

namespace zb6 {
namespace {

// The cast to unsigned char keeps toupper defined for bytes above 127, which may be negative as
// plain char.
std::string Folded(const std::string& name) {
  std::string folded(name);
  std::transform(folded.begin(), folded.end(), folded.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return folded;
}

struct Registry {
  std::mutex mutex;
  // Images never move once registered: a replaced one is kept, since a caller may still hold it.
  std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> images;
  std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> retired;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

std::span<const std::uint8_t> FindSoundResource(const std::string& name) {
  const std::string key = Folded(name);
  if (key == kClickResourceName) return {kClickResource, kClickResourceSize};
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const auto found = registry.images.find(key);
  if (found == registry.images.end()) return {};
  // The view outlives the lock because a replaced image moves to the retired list instead of being
  // freed.
  return {found->second->data(), found->second->size()};
}

void RegisterSoundResource(const std::string& name, std::vector<std::uint8_t> image) {
  Registry& registry = TheRegistry();
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(image));
  std::lock_guard lock(registry.mutex);
  auto& slot = registry.images[Folded(name)];
  // Moving the pointer leaves the bytes where they are, so views already given out stay valid.
  if (slot) registry.retired.push_back(std::move(slot));
  slot = std::move(shared);
}

}  // namespace zb6
