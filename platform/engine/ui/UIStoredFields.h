#pragma once
// The stored fields of the canvas components, so that templates can author whole screens:
// canvases and their scalers, canvas groups, graphics (images, raw images, text labels),
// controls, layout groups and elements, size fitters and masks. Field names are the names
// scripts use for the same properties; docs/formats.md lists them with their values.

namespace Engine
{

class UIStoredFields
{
public:
    // Registers every field with StoredFields; safe to call again. UISystem::Install calls it,
    // and it also runs at start-up in programs that link this file.
    static void Register();
};

} // namespace Engine
