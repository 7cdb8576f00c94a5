#pragma once
// The `sortingLayerName` property of whatever sorts by layer: a script may only name a layer the
// project lists, so that a typo is an error at the line that made it.

#include "platform/engine/render/SortingLayers.h"

#include <stdexcept>
#include <string>

namespace Engine
{

// The id of a listed layer; else an error naming `property` ("Engine.Canvas.sortingLayerName").
inline int ListedSortingLayer(const std::string& name, const char* property)
{
    int id = SortingLayers::IdOf(name);
    if (id < 0)
        throw std::runtime_error(std::string(property) + ": no sorting layer '" + name + "'");
    return id;
}

} // namespace Engine
