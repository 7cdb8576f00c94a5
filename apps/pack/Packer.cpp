/*
 * Turns a source folder into bundles, loose scripts, an index and a stored-file list, built in a
 * temporary folder beside the output. The first pass lists, reads and checks the files, writes
 * scripts out at once and holds the other assets in memory under their bundle names. Once each
 * asset has its bundle, templates and scenes are parsed again to find which bundles depend on
 * which; the index is then encoded and tested, and the bundles are written after that. The first
 * error ends the run, while warnings gather in the result and do not stop it.
 */
#include "apps/pack/Packer.h"

#include "apps/pack/SoundCheck.h"

#include "orvia/assets/AssetPath.h"
#include "orvia/assets/AssetTypes.h"
#include "orvia/assets/AssetsManifest.h"
#include "orvia/assets/SpriteBorder.h"

#include "platform/engine/AssetBundleFile.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Sprite.h"
#include "platform/luax/LuaX.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Orvia
{

namespace
{

// Reserved names: BundleName refuses both in a manifest, and default names are lower case, so a
// folder cannot produce either of them.
constexpr const char* kIndexName = "OrviaAssetIndex.awb";
constexpr const char* kShadersName = "OrviaEngineShaders.awb";

// One asset waiting for its bundle. The whole file stays in memory from the first pass until the
// bundle is written.
struct SourceFile
{
    std::string path; // relative, '/' separated
    // Not empty for a file that reaches a bundle: one without a type is left out with a warning.
    std::string typeName;
    bool scene = false;
    // Contents as read from the source. The dependency pass parses them again, so they may be
    // moved out only after it.
    std::vector<uint8_t> bytes;
};

// Writes under a .tmp name beside the target and renames it, so that the target name does not
// appear on a file still being written.
bool WriteAtomically(const fs::path& p, const std::vector<uint8_t>& bytes, std::string& error)
{
    std::error_code ec;
    // A failure is not tested here: without the folder the stream below cannot open, and its state
    // reports that.
    fs::create_directories(p.parent_path(), ec);
    fs::path temp = p;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out)
        {
            error = p.string() + ": cannot write the file";
            return false;
        }
    }
    // The stream was closed at the end of the block above, before this rename. A file already at
    // the target is replaced.
    fs::rename(temp, p, ec);
    if (ec)
    {
        fs::remove(temp, ec);
        error = p.string() + ": cannot write the file";
        return false;
    }
    return true;
}

// UI/Icons/a.png gives ui_icons.awb, and a file at the top of the source gives root.awb. Folders
// that come out equal, such as UI/Icons and ui_icons, share one bundle.
std::string DefaultBundleName(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return "root.awb";
    std::string folder = path.substr(0, slash);
    for (char& c : folder)
        c = c == '/' ? '_' : char(std::tolower(static_cast<unsigned char>(c)));
    return folder + ".awb";
}

// A dot counts only after the last slash: v1.2/panel has no extension, v1.2/panel.tmpl has one.
bool HasExtension(const std::string& path)
{
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// Replaces the bytes by their enciphered form. No key is passed here: PackInto sets it through
// luaX_initKey before the first call.
bool Encipher(std::vector<uint8_t>& bytes, const std::string& what, std::string& error)
{
    int32_t length = 0;
    uint8_t* sealed = luaX_encrypt(bytes.data(), int32_t(bytes.size()), 0, &length);
    if (!sealed)
    {
        error = what + ": cannot encipher (no script key set in this build?)";
        return false;
    }
    // The length can differ from the input's, so the vector is sized from the result. The buffer
    // came from the library and goes back through its own free function, after the copy.
    bytes.assign(sealed, sealed + length);
    luaX_freeMemory(sealed);
    return true;
}

// Applies every field value of the template to a component of its type on a scratch object, to
// find values the field does not take ("file:line: Image.color: ..."). Values naming assets
// ("&PATH") or other objects ("@PATH") are left to the run, which has them. The scratch object
// stays inactive, so that no component wakes up.
bool CheckFieldValues(const std::vector<Engine::TemplateNode>& nodes, const std::string& file, std::string& error)
{
    for (const Engine::TemplateNode& node : nodes)
    {
        for (const Engine::TemplateNode::ComponentDesc& desc : node.components)
        {
            // A component whose type was not resolved has no setters to try.
            if (!desc.type)
                continue;
            // A transform type is given when the object is created, since the object's transform
            // is then the component to test. Other types are added to a plain object.
            bool transform = desc.type->IsA(Engine::Transform::StaticType());
            Engine::SceneObject* scratch =
                transform ? Engine::SceneObject::Create("check", *desc.type) : Engine::SceneObject::Create("check");
            scratch->SetActive(false);
            Engine::Component* component = transform ? scratch->GetTransform() : scratch->AddComponent(*desc.type);
            std::string why;
            const Engine::TemplateNode::Field* bad = nullptr;
            for (const Engine::TemplateNode::Field& field : desc.fields)
            {
                // Only the first word decides whether a value is a reference. A value with no
                // words at all still goes to the setter.
                if (!component || (!field.value.empty() && !field.value[0].empty() &&
                                   (field.value[0][0] == '&' || field.value[0][0] == '@')))
                    continue;
                const Engine::StoredFields::Setter* setter = Engine::StoredFields::Find(*desc.type, field.name);
                // A field without a setter passes here; this check is about values, not about
                // field names.
                if (setter && !(*setter)(*component, field.value, why))
                {
                    // Points into the template nodes, not into the scratch object, so it stays
                    // valid for the message after the object is destroyed.
                    bad = &field;
                    break;
                }
            }
            // Destroyed before the result is looked at, so that the failing path does not leave
            // the object behind.
            Engine::Object::DestroyImmediate(scratch);
            if (bad)
            {
                std::string value;
                for (const std::string& word : bad->value)
                    value += (value.empty() ? "" : " ") + word;
                error = file + ":" + std::to_string(bad->line) + ": " + desc.type->GetName() + "." + bad->name +
                        ": the value '" + value + "' does not fit" + (why.empty() ? "" : " (" + why + ")");
                return false;
            }
        }
        // Children are checked after their parent's own components, depth first, so the error
        // names the first bad value in that order.
        if (!CheckFieldValues(node.children, file, error))
            return false;
    }
    return true;
}

// A bundle lies directly in the output folder, hence no slash. At least five characters means that
// something stands before the .awb ending.
bool BundleName(const std::string& name)
{
    return AssetPath::IsPlainRelative(name) && name.find('/') == std::string::npos && name.size() >= 5 &&
           name.compare(name.size() - 4, 4, ".awb") == 0 && name != kIndexName && name != kShadersName;
}

// "bundle NAME FOLDER..." and "store NAME..." lines; '#' comments.
bool ReadManifest(const fs::path& file, std::vector<std::pair<std::string, std::string>>& folderToBundle,
                  std::set<std::string>& storedBundles, std::string& error)
{
    std::ifstream in(file);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        // Cuts at the first '#' wherever it stands, so a name cannot contain one. Names are split
        // at white space and cannot contain that either.
        if (size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string keyword, name, folder;
        if (!(words >> keyword))
            continue;
        auto where = file.string() + ":" + std::to_string(number) + ": ";
        if (keyword == "store")
        {
            bool any = false;
            while (words >> name)
            {
                if (!BundleName(name))
                {
                    error = where + "invalid bundle name '" + name + "'";
                    return false;
                }
                // Naming a bundle twice has no further effect, and a name that no file ends up in
                // is simply not looked up later.
                storedBundles.insert(name);
                any = true;
            }
            if (!any)
            {
                error = where + "expected: store NAME.awb...";
                return false;
            }
            continue;
        }
        if (keyword != "bundle" || !(words >> name))
        {
            error = where + "expected: bundle NAME.awb FOLDER... or store NAME.awb...";
            return false;
        }
        if (!BundleName(name))
        {
            error = where + "invalid bundle name '" + name + "'";
            return false;
        }
        bool any = false;
        while (words >> folder)
        {
            if (!AssetPath::IsPlainRelative(folder))
            {
                error = where + "invalid folder '" + folder + "'";
                return false;
            }
            // One pair per folder, in the order of the lines. A bundle may be named on several
            // lines to gather more folders.
            folderToBundle.emplace_back(folder, name);
            any = true;
        }
        if (!any)
        {
            error = where + "a bundle needs at least one folder";
            return false;
        }
    }
    return true;
}

} // namespace

// Neither name may hold a tab or a line break, or ParseStoredList could not split the line again;
// PackInto refuses such paths before they get here.
std::string Packer::FormatStoredList(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string out;
    for (auto& [logical, stored] : pairs)
        out += logical + "\t" + stored + "\n";
    return out;
}

// Appends two entries per line: "a.awb<TAB>/a.awb" adds "a.awb" and then "/a.awb". The list is not
// cleared first, and after a malformed line it keeps the pairs read before it.
bool Packer::ParseStoredList(const std::string& text, std::vector<std::string>& flat, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        // getline removes only the line feed, so a list with CRLF endings would otherwise keep a
        // carriage return in the stored name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        size_t tab = line.find('\t');
        // Exactly one tab is accepted; with a second one the split would be ambiguous.
        if (tab == std::string::npos || line.find('\t', tab + 1) != std::string::npos)
        {
            error = "line " + std::to_string(number) + ": expected logical<TAB>stored";
            return false;
        }
        flat.push_back(line.substr(0, tab));
        flat.push_back(line.substr(tab + 1));
    }
    return true;
}

namespace
{
// Moves every file of `from` to the same place below `to` (each a rename, so each arrives whole),
// then removes `from`.
bool MoveInto(const fs::path& from, const fs::path& to, std::string& error)
{
    std::error_code ec;
    // With no folder at the destination, one rename moves the whole tree. If that fails, the loop
    // below moves it file by file.
    if (!fs::exists(to, ec))
    {
        // A bare name such as "out" has an empty parent path, which stands for the current folder.
        fs::create_directories(to.parent_path().empty() ? fs::path(".") : to.parent_path(), ec);
        fs::rename(from, to, ec);
        if (!ec)
            return true;
    }
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
    {
        // Folders are not moved themselves: each file creates the folders it needs, and the
        // emptied ones go with remove_all at the end.
        if (it->is_directory(ec))
            continue;
        fs::path target = to / it->path().lexically_relative(from);
        fs::create_directories(target.parent_path(), ec);
        if (!ec)
            fs::rename(it->path(), target, ec);
        if (ec)
        {
            error = target.string() + ": " + ec.message();
            return false;
        }
    }
    if (ec)
    {
        error = from.string() + ": " + ec.message();
        return false;
    }
    fs::remove_all(from, ec);
    return true;
}
} // namespace

bool Packer::Pack(const std::string& source, const std::string& output, const Options& options, Result& result,
                  std::string& error)
{
    // "out/" has an empty file name, and its parent path is "out". Without this step the suffix
    // below would make "out/.packing-N", a folder inside the output instead of beside it.
    fs::path target = fs::path(output).lexically_normal();
    if (target.filename().empty())
        target = target.parent_path();
    // A sibling of the output is normally on the same file system, which the renames in MoveInto
    // need. The process id keeps two runs at the same time apart.
    fs::path temp = target;
    temp += ".packing-" + std::to_string(::getpid());
    std::error_code ec;
    // Clears what an earlier process with the same id may have left, which would otherwise be
    // moved into the output too.
    fs::remove_all(temp, ec);
    // The && keeps MoveInto from running after a failed pack, so the output is not touched in that
    // case.
    bool ok = PackInto(source, temp.string(), options, result, error, target.string()) && MoveInto(temp, target, error);
    // Removes the partial folder after a failure; after a successful move it is already gone.
    fs::remove_all(temp, ec);
    // Messages name the real output.
    auto rename = [&](std::string& text) {
        if (size_t at = text.find(temp.string()); at != std::string::npos)
            text.replace(at, temp.string().size(), target.string());
    };
    rename(error);
    for (std::string& w : result.warnings)
        rename(w);
    return ok;
}

// Does the packing into `output`, here the temporary folder. SoundCheck needs `shipped` as well,
// because the temporary folder holds no audio files.
bool Packer::PackInto(const std::string& source, const std::string& output, const Options& options, Result& result,
                      std::string& error, const std::string& shipped)
{
    // A result used for an earlier run starts empty again.
    result = Result();
    std::error_code ec;
    fs::path src(source), out(output);
    if (!fs::is_directory(src, ec))
    {
        error = source + ": not a folder";
        return false;
    }
    std::vector<std::pair<std::string, std::string>> folderToBundle;
    std::set<std::string> storedBundles; // entries kept uncompressed
    // The manifest is optional: without one, bundles other than the shared shaders take their
    // names from the folders.
    if (fs::exists(src / kManifestName, ec) && !ReadManifest(src / kManifestName, folderToBundle, storedBundles, error))
        return false;
    // Longest folder first, so that a manifest's deeper folder wins.
    std::stable_sort(folderToBundle.begin(), folderToBundle.end(),
                     [](auto& a, auto& b) { return a.first.size() > b.first.size(); });

    std::vector<std::string> paths;
    for (fs::recursive_directory_iterator it(src, ec), end; !ec && it != end; it.increment(ec))
    {
        if (!it->is_regular_file(ec))
            continue;
        std::string rel = it->path().lexically_relative(src).generic_string();
        // Only the manifest at the top is skipped; a file of that name in a subfolder is treated
        // like any other.
        if (rel == kManifestName)
            continue;
        std::string file = it->path().filename().string();
        if (!file.empty() && file[0] == '.')
            continue;
        paths.push_back(rel);
    }
    if (ec)
    {
        error = source + ": cannot list the folder: " + ec.message();
        return false;
    }
    // The file system lists entries in no fixed order. Sorting makes the order of files within a
    // bundle, and with it the output bytes, repeatable.
    std::sort(paths.begin(), paths.end());
    if (options.encipher)
    {
        // Must come before the loop, which already enciphers scripts. The caller's key wins over
        // the build's.
        Key key = options.key.value_or(Key{ORVIA_SCRIPT_CIPHER_MODE, ORVIA_SCRIPT_KEY});
        luaX_initKey(key.mode, key.key);
    }

    std::map<std::string, std::vector<SourceFile>> bundles; // bundle name -> files
    std::map<std::string, std::string> bundleOf;            // asset path -> bundle name
    std::vector<std::pair<std::string, std::string>> stored;
    size_t done = 0;
    for (const std::string& rel : paths)
    {
        // Tabs and line breaks would break the lines of the stored-file list.
        if (!AssetPath::IsPlainRelative(rel) || rel.find_first_of("\t\n\r") != std::string::npos)
        {
            error = (src / rel).string() + ": a file name that cannot be an asset path";
            return false;
        }
        SourceFile f;
        f.path = rel;
        // An entry is at most 2 GiB once inflated.
        if (Engine::ReadWholeFile((src / rel).string(), f.bytes, size_t(2) << 30, error) != Engine::FileReadStatus::Ok)
            return false;
        if (fs::path(rel).filename() == "SoundBanksInfo.asset" &&
            !SoundCheck::Check(std::string(f.bytes.begin(), f.bytes.end()), (src / rel).string(), src, shipped,
                               result.warnings, error))
            return false;
        // The slash is part of the prefix, so Lua/a.lua matches and LuaTools/a.lua does not.
        if (rel.rfind(std::string(kScriptFolder) + "/", 0) == 0)
        {
            // Scripts ship as loose stored files.
            if (options.encipher && !Encipher(f.bytes, (src / rel).string(), error))
                return false;
            if (!WriteAtomically(out / rel, f.bytes, error))
                return false;
            stored.emplace_back(rel, "/" + rel);
        }
        else
        {
            f.scene = AssetTypes::IsScene(rel);
            f.typeName = f.scene ? "Scene" : AssetTypes::TypeNameFor(rel);
            if (f.typeName.empty())
            {
                result.warnings.push_back((src / rel).string() + ": no asset type for this extension; left out");
            }
            else
            {
                // Parsed here only to stop on bad input; the nodes are dropped and the text is
                // bundled unchanged.
                if (f.scene || f.typeName == Engine::ObjectTemplate::StaticType().GetName())
                {
                    std::vector<Engine::TemplateNode> roots;
                    std::string text(f.bytes.begin(), f.bytes.end());
                    bool check = options.checkComponents;
                    if (!Engine::ObjectTemplate::ParseText(text, (src / rel).string(), roots, error, !check))
                        return false;
                    if (check && !CheckFieldValues(roots, (src / rel).string(), error))
                        return false;
                    if (!f.scene && roots.size() != 1)
                    {
                        error = (src / rel).string() + ": a template holds exactly one root object";
                        return false;
                    }
                }
                Engine::Vector4 border;
                // The border itself is not kept: this only makes sure that it can be read from the
                // file.
                if (f.typeName == Engine::Sprite::StaticType().GetName() && !SpriteBorder::Read(f.bytes, border, error))
                {
                    error = (src / rel).string() + ": " + error;
                    return false;
                }
                std::string bundle;
                // Set before the manifest is consulted, and the loop below fills only an empty
                // name, so a manifest folder cannot pull a shader out of the shared bundle.
                if (f.typeName == "Shader")
                    bundle = kShadersName;
                // The first match stays, which is why the list was sorted by length:
                // UI/Icons/a.png takes the bundle of UI/Icons before that of UI. The slash test
                // keeps UI from matching UIOld/a.png.
                for (auto& [folder, name] : folderToBundle)
                    if (bundle.empty() && rel.size() > folder.size() && rel.compare(0, folder.size(), folder) == 0 &&
                        rel[folder.size()] == '/')
                        bundle = name;
                if (bundle.empty())
                    bundle = DefaultBundleName(rel);
                bundleOf[rel] = bundle;
                bundles[bundle].push_back(std::move(f));
            }
        }
        // Counts each listed file that got this far, including one left out for want of a type.
        ++result.files;
        if (options.progress)
            options.progress(++done, paths.size(), rel);
    }

    // Index records: bundle order is the sorted bundle names.
    std::vector<std::string> names;
    // The map iterates in name order, so a bundle's position here is also its number in the index.
    for (auto& [name, files] : bundles)
        names.push_back(name);
    std::map<std::string, int32_t> indexOf;
    for (size_t i = 0; i < names.size(); ++i)
        indexOf[names[i]] = int32_t(i);
    AssetsManifestProxy proxy;
    for (const std::string& name : names)
    {
        AssetsManifest::Bundle b;
        b.name = name;
        std::set<int32_t> depends;
        for (const SourceFile& f : bundles[name])
        {
            b.assets.push_back({f.path, 0});
            if (f.scene)
            {
                std::string file = fs::path(f.path).filename().string();
                b.scenes.push_back(file.substr(0, file.rfind('.')));
            }
            if (!f.scene && f.typeName != Engine::ObjectTemplate::StaticType().GetName())
                continue;
            std::vector<Engine::TemplateNode> roots;
            std::string text(f.bytes.begin(), f.bytes.end()), ignored;
            // The first pass has already stopped on text it could not parse, so the error text is
            // not used here.
            Engine::ObjectTemplate::ParseText(text, f.path, roots, ignored, true);
            for (std::string ref : Engine::ObjectTemplate::References(roots))
            {
                // A reference without an extension means a template: ui/panel is looked up as
                // ui/panel.tmpl.
                if (!HasExtension(ref))
                    ref += ".tmpl";
                auto holder = bundleOf.find(ref);
                if (holder == bundleOf.end())
                {
                    result.warnings.push_back((src / f.path).string() + ": refers to " + ref +
                                              ", which is not packed here (a built-in resource?)");
                    continue;
                }
                // A bundle does not depend on itself. The set drops repeated references and keeps
                // the numbers in ascending order.
                if (holder->second != name)
                    depends.insert(indexOf[holder->second]);
            }
        }
        b.depends.assign(depends.begin(), depends.end());
        proxy.bundles.push_back(std::move(b));
    }
    // Needs the finished bundle list, since a bundle may depend on a later one. If bundles 0 and 2
    // both depend on 1, bundle 1 ends with two dependents.
    for (auto& b : proxy.bundles)
        for (int32_t d : b.depends)
            ++proxy.bundles[size_t(d)].dependents;
    AssetsManifest manifest = proxy.ToManifest();
    std::vector<uint8_t> encoded = manifest.Encode();
    std::string check;
    AssetsManifest decoded;
    // Reads the index back before any bundle is written, so that one the decoder refuses stops the
    // pack here.
    if (!AssetsManifest::Decode(encoded, decoded, check))
    {
        error = source + ": " + check; // a dependency cycle between bundles
        return false;
    }

    // Enciphering comes after Write, so it covers the finished bundle as a whole, compressed
    // entries included. A bundle is listed in the result and the stored list only once its file is
    // written.
    auto writeBundle = [&](const std::string& name, std::vector<Engine::AssetBundleFile::Source> sources) {
        std::vector<uint8_t> bytes = Engine::AssetBundleFile::Write(sources);
        if (options.encipher && !Encipher(bytes, (out / name).string(), error))
            return false;
        if (!WriteAtomically(out / name, bytes, error))
            return false;
        result.bundles.push_back(name);
        stored.emplace_back(name, "/" + name);
        return true;
    };
    for (const std::string& name : names)
    {
        std::vector<Engine::AssetBundleFile::Source> sources;
        for (SourceFile& f : bundles[name])
        {
            Engine::AssetBundleFile::Source s;
            s.name = f.path;
            s.typeName = f.typeName;
            s.kind = f.scene ? Engine::AssetBundleFile::Kind::Scene : Engine::AssetBundleFile::Kind::Asset;
            // Applies to each entry of the bundle; the other bundles keep the default compression
            // of Source.
            if (storedBundles.count(name))
                s.compression = Engine::AssetBundleFile::Compression::None;
            s.bytes = std::move(f.bytes);
            sources.push_back(std::move(s));
        }
        if (!writeBundle(name, std::move(sources)))
            return false;
    }
    Engine::AssetBundleFile::Source index;
    index.name = kIndexName;
    index.typeName = AssetsManifest::kTypeName;
    index.bytes = std::move(encoded);
    // The index goes through the same steps as the other bundles but is not among its own records.
    if (!writeBundle(kIndexName, {std::move(index)}))
        return false;
    // Scripts were added first and bundles after them; sorting merges both by logical name.
    std::sort(stored.begin(), stored.end());
    std::string list = FormatStoredList(stored);
    // Written last and never enciphered. The list does not name itself.
    if (!WriteAtomically(out / kStoredListName, std::vector<uint8_t>(list.begin(), list.end()), error))
        return false;
    result.storedFiles = std::move(stored);
    return true;
}

} // namespace Orvia
