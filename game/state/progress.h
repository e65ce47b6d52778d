#pragma once
// Saved progress: the only code that reads and writes the game's values in the settings store.
//
// Every saved value is one row of TANKLINE_SAVED_VALUES below: its kind, its name in code, the
// key text as it is stored and the default a reader gets when the key is missing. Saved files of
// earlier versions rely on the key texts, so a key text never changes. The rows make the typed
// constants in `game::saved` and the table `savedValues()` that tools and tests walk.
//
// Kinds: Int, Float, String are one key each; IntEach, FloatEach, StringEach are a family of
// keys composed from the key text as a prefix and a decimal index or a name, with no separator
// ("unlockCount" and 2 give "unlockCount2"; "bind_" and "Throttle" give "bind_Throttle").
//
// Adding a saved value is adding one row, e.g.
//     X(IntEach,    stars,        "stars",        0)     stars won in level i: "stars" + i
//     X(StringEach, binding,      "bind_",        "")    a key bound to an action by its name
//     X(Int,        windowWidth,  "windowWidth",  0)     0: not saved yet
//     X(Float,      musicVolume,  "musicVolume",  1.0f)
// and using it:
//     Progress::get(saved::stars, level);       Progress::set(saved::stars, level, 3);
//     Progress::get(saved::binding, "Throttle"); Progress::set(saved::musicVolume, 0.5f);
//     Progress::has(saved::windowWidth);
#include "engine/storage/settings.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace game {
namespace saved {

template <class T>
struct DefaultOf {
    using type = T;
};
template <>
struct DefaultOf<std::string> {
    using type = const char*;
};

/// One saved key.
template <class T>
struct Key {
    const char* key;
    typename DefaultOf<T>::type def;
};

std::string composeKey(const char* prefix, std::string_view name);

/// A family of keys: the prefix followed by a decimal index (no leading zeros) or by a name.
template <class T>
struct KeyEach {
    const char* prefix;
    typename DefaultOf<T>::type def;
    std::string key(int index) const { return composeKey(prefix, std::to_string(index)); }
    std::string key(std::string_view name) const { return composeKey(prefix, name); }
};

using Int = Key<int>;
using Float = Key<float>;
using String = Key<std::string>;
using IntEach = KeyEach<int>;
using FloatEach = KeyEach<float>;
using StringEach = KeyEach<std::string>;

// clang-format off
//  X(kind,    name,               key text,             default)
#define TANKLINE_SAVED_VALUES(X)                                                                  \
    X(Int,     money,              "money",              0)    /* the player's coins */           \
    X(Int,     unlockedLevels,     "unlockedlevel",      0)    /* level i is open when i < it */  \
    X(IntEach, unlockFlag,         "",                   0)    /* vehicle unlocked, 1: by the  */ \
                                                               /* roster's unlock key ("t1")   */ \
    X(IntEach, weaponUnlocked,     "w",                  0)    /* weapon i: "w" + (i + 1)      */ \
    X(Int,     soundStatus,        "soundStatus",        0)    /* 1 sound off, 0 sound on */      \
    X(Float,   masterVolume,       "Sound",              1.0f) /* listener volume at start */     \
    X(Int,     controlUsed,        "controlUsed",        0)    /* steering: 0 drag, 1 tilt */     \
    X(Int,     truckTexture,       "truckTexture",       0)    /* livery on the truck */          \
    X(IntEach, unlockCount,        "unlockCount",        0)    /* videos toward vehicle i */      \
    X(IntEach, unlockByVideo,      "unlockByVideo",      0)    /* a copy of unlockCount */        \
    X(IntEach, item,               "item",               0)    /* store offer n granted */        \
    X(Int,     everythingUnlocked, "everythingUnlocked", 0)                                       \
    X(Int,     rateus,             "rateus",             0)    /* rating-prompt counter */        \
    X(String,  isRated,            "israted",            "no") /* "yes" once reviewed */          \
    X(Int,     fromConsent,        "fromConsent",        0)    /* hand-over from the consent */   \
    X(Int,     termsShown,         "TermsShown",         0)    /* consent answered once */        \
    X(Int,     userConsent,        "userConsent",        0)    /* 1 accepted, 0 declined */       \
    X(Int,     windowX,            "windowX",            0)    /* the window as last closed */    \
    X(Int,     windowY,            "windowY",            0)                                       \
    X(Int,     windowWidth,        "windowWidth",        0)    /* 0: never closed yet */          \
    X(Int,     windowHeight,       "windowHeight",       0)                                       \
    X(Int,     windowFullScreen,   "windowFullScreen",   0)    /* 1: fills the display */         \
    X(Float,   musicVolume,        "musicVolume",        1.0f) /* 0..1, under the sound switch */ \
    X(Float,   effectsVolume,      "effectsVolume",      1.0f) /* 0..1, under the sound switch */ \
    X(Int,     cameraChoice,       "cameraChoice",       0)    /* levels start 0 chase, 1 orbit */ \
    X(IntEach, bestStars,          "stars",              0)    /* best stars in level i (0-3): */ \
                                                               /* "stars" + (i + 1)            */ \
    X(StringEach, binding,         "bind_",              "")   /* keys of a control by its     */ \
                                                               /* name ("bind_Horn": "w"),     */ \
                                                               /* "" the defaults              */
// clang-format on

#define TANKLINE_SAVED_CONSTANT(kind, name, text, def) inline constexpr kind name{text, def};
TANKLINE_SAVED_VALUES(TANKLINE_SAVED_CONSTANT)
#undef TANKLINE_SAVED_CONSTANT

} // namespace saved

/// A row of the table of saved values, for walking every one of them.
struct SavedValue {
    const char* name;    ///< the constant's name in `game::saved`
    const char* key;     ///< the key text, or the prefix of a family
    bool family;         ///< composed from `key` and an index or a name
    eng::Settings::Value def;
    eng::Settings::Type type() const { return static_cast<eng::Settings::Type>(def.index()); }
};
const std::vector<SavedValue>& savedValues();

/// Typed reads and writes of the saved values. A missing key, or a key holding another type,
/// reads as the row's default (or the default given).
class Progress {
public:
    template <class T>
    static T get(const saved::Key<T>& k) { return read<T>(k.key, k.def); }
    template <class T>
    static T get(const saved::Key<T>& k, typename saved::DefaultOf<T>::type def) { return read<T>(k.key, def); }
    template <class T>
    static void set(const saved::Key<T>& k, const std::type_identity_t<T>& v) { write<T>(k.key, v); }
    template <class T>
    static bool has(const saved::Key<T>& k) { return eng::Settings::hasKey(k.key); }

    template <class T, class Id>
    static T get(const saved::KeyEach<T>& k, const Id& id) { return read<T>(k.key(id), k.def); }
    template <class T, class Id>
    static void set(const saved::KeyEach<T>& k, const Id& id, const std::type_identity_t<T>& v) { write<T>(k.key(id), v); }
    template <class T, class Id>
    static bool has(const saved::KeyEach<T>& k, const Id& id) { return eng::Settings::hasKey(k.key(id)); }

    /// Writes what is pending durably now (after a purchase); false when it could not be written.
    static bool save() { return eng::Settings::save(); }

    // What more than one component does with the saved progress, written once.

    /// Adds `coins` (a price is a negative amount) to the player's coins; the new balance.
    static int addCoins(int coins);
    /// After level `level` (zero-based) was won: opens the next one when it was the highest
    /// open level, up to the roster's last.
    static void openLevelAfter(int level);
    /// Rewards: every level of the roster open; every truck; every train; all of it together
    /// with every store offer granted.
    static void unlockAllLevels();
    static void unlockAllTrucks();
    static void unlockAllTrains();
    static void unlockEverything();
    /// One rewarded video toward vehicle `index` (train i and truck i share the count); the
    /// new count.
    static int addUnlockVideo(int index);
    /// Whether a vehicle's unlock flag is set, by the roster's unlock key.
    static bool unlocked(const std::string& unlockKey) { return get(saved::unlockFlag, unlockKey) == 1; }
    /// Whether an int flag is 1, by its stored key: for key lists a scene fills from the table
    /// (`saved::item.key(2)`, `saved::everythingUnlocked.key`).
    static bool flagSet(std::string_view storedKey) { return eng::Settings::getInt(storedKey, 0) == 1; }
    /// The main menu's start: creates what a first run lacks (coins, the first level, train
    /// and truck, the sound and steering settings) and takes back the consent hand-over.
    static void createMissing();
    /// Right after the store opens: every saved value of the table that holds another type
    /// than its row's is kept under a side name (eng::Settings::keepAside) and set to its
    /// default, so no reader takes it for the default and writes over it unseen.
    static void keepWrongTypes();

    /// Store offers "item" + n that unlocking everything grants, n from 0.
    static constexpr int kStoreOffers = 4;

private:
    template <class T, class D>
    static T read(std::string_view key, D def) {
        if constexpr (std::is_same_v<T, int>) return eng::Settings::getInt(key, def);
        else if constexpr (std::is_same_v<T, float>) return eng::Settings::getFloat(key, def);
        else return eng::Settings::getString(key, def);
    }
    template <class T>
    static void write(std::string_view key, const T& v) {
        if constexpr (std::is_same_v<T, int>) eng::Settings::setInt(key, v);
        else if constexpr (std::is_same_v<T, float>) eng::Settings::setFloat(key, v);
        else eng::Settings::setString(key, v);
    }
};

} // namespace game
