#pragma once
// The view a start shows again: the remembered view as the texts a map build
// reads, and the texts of a build that was shown as the view to remember.
// With the tiles of that view in the cache, the build asks nothing of the
// network (the original forms with the cache option on, template sources
// while their tiles are fresh, MBTiles files always).
#include <optional>

#include "common/SessionMemory.h"
#include "map/MapInputs.h"

ViewInputs ViewInputsOf(const RememberedView& view);

// The view of a build's inputs, read as the build reads them; none when the
// texts make no view.
std::optional<RememberedView> ViewOf(const ViewInputs& inputs, ViewLayer layer);
