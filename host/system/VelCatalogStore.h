// VelCatalogStore: the process-wide registry of message and resource catalogs. Catalog N is
// `N.messages.toml` and `N.resources.toml`, looked for in each folder of a search path (its
// language sub-folder first), then in in-memory sources (VelCatalogSource); every file or source
// layer found answers the keys it has, first layer first, so a partial translation falls back key
// by key. Nested tables flatten to dotted keys ("roughness.Label"); strings are kept as written,
// integers in decimal, floats in their shortest round-trip form, booleans as "true"/"false";
// arrays, dates, keys that flatten alike and nesting beyond MaxNesting make a file malformed
// (refused with PATH:LINE:COLUMN, reported once by Errors(), read as absent). Files are parsed
// once and kept; a change of search path, language or sources makes the choice of files again on
// next use, and a file is parsed again only when its size or time changed (or after Reset). The
// catalogs a loaded module brings warn once when a look-up misses them (ExpectCatalog). All
// members may be called from any thread. See docs/architecture.md.
#pragma once

#include "host/HostExport.h"

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// Catalogs held in memory: for each catalog name and language ("" for the untranslated texts),
/// the messages and the resources, as full keys ("roughness.Label") and their texts. Fill it,
/// then hand it to VelCatalogStore::AddSource; the store never changes it.
class VEL_HOST_API VelCatalogSource {
public:
    using Texts = std::unordered_map<std::string, std::string>;
    struct Layer {
        Texts Messages;
        Texts Resources;
    };

    /// The layer of catalog `name` for `language` ("" for untranslated), made empty on first use.
    Layer& Catalog(const std::string& name, const std::string& language = std::string()) {
        return Catalogs[name][language];
    }
    /// The layer of catalog `name` for `language`, or null when the source has none.
    const Layer* Find(const std::string& name, const std::string& language) const;
    /// The catalog names the source holds, in name order.
    std::vector<std::string> Names() const;

private:
    std::map<std::string, std::map<std::string, Layer>> Catalogs;
};

class VEL_HOST_API VelCatalogStore {
public:
    /// The outcome of loading one catalog.
    struct LoadResult {
        /// True when at least one file or source layer of the catalog was found and no file found
        /// is malformed.
        bool Ok = false;
        /// Empty on success. Otherwise why the catalog failed: "PATH:LINE:COLUMN: what is
        /// wrong" per malformed file ("PATH: the file cannot be opened" for one that exists but
        /// cannot be read), several joined by '\n'; or a text naming the catalog and the search
        /// path when no file exists; or one naming the catalog when it is not a plain name.
        std::string Message;
    };

    /// The single store of the process.
    static VelCatalogStore& Get();

    VelCatalogStore(const VelCatalogStore&) = delete;
    VelCatalogStore& operator=(const VelCatalogStore&) = delete;

    /// Replaces the directories searched, in order (first wins). Empty entries are skipped.
    /// Each catalog's files are looked for again on its next use (also when the directories are
    /// those searched already); files parsed before are not parsed again unless they changed.
    void SetSearchPath(std::vector<std::string> directories);
    std::vector<std::string> SearchPath() const;

    /// Selects the language sub-folder tried first in each directory; empty selects none.
    /// Returns false and keeps the current language when `language` is not a plain name (see
    /// IsPlainName). When the language changes, each catalog's files are looked for again on
    /// its next use (as for SetSearchPath).
    bool SetLanguage(std::string language);
    std::string Language() const;

    /// Adds an in-memory source, searched after the directories and after the sources added
    /// before it. Ignores null. Catalogs resolved before are resolved again on their next use;
    /// parsed files are kept.
    void AddSource(std::shared_ptr<const VelCatalogSource> source);
    /// Removes a source added before (nothing happens for another pointer). Texts returned from
    /// it stay valid only while the caller keeps the source alive.
    void RemoveSource(const VelCatalogSource* source);

    /// Resolves both files of catalog `name` and reports the result. Calling it again gives
    /// the same answer until the catalog is resolved again. A name that is not a plain name gives
    /// ok=false and opens no file.
    LoadResult Load(const std::string& name);

    /// The text of `key` in the messages of catalog `name`, or null when the catalog, the key or
    /// every file holding it is missing or malformed, or when `name` is not a plain name. The
    /// catalog is resolved on first use. The pointer stays valid until the file holding the text
    /// is parsed again or the cache is dropped (Reset).
    const std::string* FindMessage(const std::string& name, const std::string& key);
    /// Same as FindMessage, for the resources of catalog `name`.
    const std::string* FindResource(const std::string& name, const std::string& key);

    /// A number that stays the same as long as every look-up answers as it did: it changes when
    /// the catalogs are resolved again (a change of search path, language or sources, Reset),
    /// which is the only time a text found, or not found, can become another. A caller that asks
    /// the same key several times may keep the answer while the number stays the same.
    std::uint64_t Generation() const;

    /// Every malformed-file message ("PATH:LINE:COLUMN: what is wrong") seen since the last
    /// Reset, in the order seen, each message once even when the file was parsed again after
    /// a change of search path.
    std::vector<std::string> Errors() const;

    /// The paths of the files parsed since the last Reset, in the order parsed. A file appears
    /// once however often it is looked up, and once more each time it is parsed again because
    /// it changed.
    std::vector<std::string> ReadFiles() const;

    /// Says that catalog `name` is one a loaded module's panels read, and that the module brings
    /// it in `folder`. When a look-up then finds that catalog in no directory of the search path
    /// and in no source, one warning is written to the warning sink for `folder` (the first of
    /// its catalogs to be missed; no other until Reset): it names the catalog, the folders
    /// searched and `folder`, because the module's texts stay empty until `folder` is searched.
    /// The module loader declares the catalogs it finds beside each module it loads.
    void ExpectCatalog(const std::string& name, const std::string& folder);
    /// Where warnings go: std::cerr until changed (Reset keeps it); null discards them. The
    /// sink must outlive its use.
    void SetWarningSink(std::ostream* sink);

    /// Drops the cache, the errors and the warnings given, and restores the defaults: no
    /// directory on the search path, no source and no language. The expected catalogs stay
    /// (their modules stay loaded).
    void Reset();

    /// True when `name` can name a catalog or a language folder: not empty, no '/' or '\\',
    /// no "..", no ':' (so no drive form such as "C:"), and no NUL or other control character.
    /// Anything else finds nothing and opens no file.
    static bool IsPlainName(const std::string& name);

    /// The deepest nesting of keys and values a catalog file may have (see the top of this file).
    static constexpr std::size_t MaxNesting = 128;

    /// `text` with each placeholder "{i}" (i in decimal, 1 <= i <= parameters.size()) replaced
    /// by parameters[i - 1]. Any other brace text, "{0}" and placeholders beyond the parameters
    /// stay as written; substituted parameters are not scanned again.
    static std::string SubstituteParameters(const std::string& text,
                                            const std::vector<std::string_view>& parameters);

private:
    VelCatalogStore();
    ~VelCatalogStore();

    struct State;
    std::unique_ptr<State> Impl;
};
