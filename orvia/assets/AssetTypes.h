#pragma once
// The asset types the framework loads, with the file extensions that make them: the packer
// stores each source file under the type its extension names, and bundles and the built-in
// resources load them back with the loaders registered here.
//
//   .bytes .txt .json .xml .csv .lua .html .htm .yaml .md .fnt .lang   TextAsset
//   .png .jpg .jpeg        Texture          .sprite.png .sprite.jpg   Sprite (whole image)
//   .mat                   Material         .shader                   Shader (by name)
//   .ttf .otf              Font             .wav                      AudioClip (in memory)
//   .ogg .mp3              AudioClip (streaming)
//   .tmpl                  ObjectTemplate   .scene                    scene
//   .clip                  AnimationClip

#include <string>

namespace Orvia
{

class AssetTypes
{
public:
    // Bundle and resource loaders of every type; safe to call again.
    static void Register();
    // The stored type name for a file name (by its extension), or "" when none applies.
    static std::string TypeNameFor(const std::string& fileName);
    static bool IsScene(const std::string& fileName);
};

} // namespace Orvia
