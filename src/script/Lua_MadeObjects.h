#pragma once
#include "Core_MakerScope.h"

#include <cstddef>
#include <type_traits>

namespace Core { class Object; }

namespace Script {

/// The engine objects scripts make (by a class's constructor or a Clone
/// method) and that no holder has taken yet: a layer, a control, a list, the
/// Game or any other holder that takes one owns it as it owns any object,
/// and what none has taken when the script's level ends (or the script
/// engine closes) is deleted then (DeleteUnplaced), as scripts never own
/// engine objects. Each is noted by its liveness record, not by a
/// reference, so an object deleted meanwhile is passed over. Main thread
/// only.
class MadeObjects {
public:
    /// Notes object (null is passed over), just made for a script.
    static void Note(Core::Object* object);
    /// Deletes every noted object that is still alive and that no holder
    /// has taken (its reference count is 0), and forgets them all; returns
    /// how many it deleted. What deleting one makes is noted afresh.
    static size_t DeleteUnplaced();
    /// How many objects are noted now (some may have been deleted or taken
    /// since).
    static size_t Count();
};

/// True for a class whose objects their keeper deletes, whatever refers to
/// them, rather than their last counted holder (it declares
/// DeletedByItsKeeper): what a script makes of it is left to its keeper.
template <class T>
constexpr bool DeletedByItsKeeper = requires { T::DeletedByItsKeeper; };

/// Makes an object for a script: make() runs as a script's making (what it
/// builds is paid for by the script, see Core::MakerScope), and the object
/// it returns is noted among the script's (MadeObjects::Note) unless its
/// class is DeletedByItsKeeper.
template <class Make>
auto MakeForScript(Make&& make) -> decltype(make())
{
    decltype(make()) object = nullptr;
    {
        const Core::MakerScope scope(Core::Maker::Script);
        object = make();
    }
    if constexpr (!DeletedByItsKeeper<std::remove_pointer_t<decltype(object)>>)
        MadeObjects::Note(object);
    return object;
}

} // namespace Script
