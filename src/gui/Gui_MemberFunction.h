#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace GUI {

/// An event handler taking one argument.
template <class Arg>
class MemberFunctionBase1Param {
public:
    virtual ~MemberFunctionBase1Param() = default;
    /// Calls the handler.
    virtual void Call(Arg argument) = 0;
    /// Whether other calls the same member function on the same owner.
    virtual bool Equals(const MemberFunctionBase1Param& other) const = 0;
};

/// A member function of Owner bound to an owner object.
template <class Owner, class Arg>
class MemberFunction1Param : public MemberFunctionBase1Param<Arg> {
public:
    using Function = void (Owner::*)(Arg);
    MemberFunction1Param(Owner* owner, Function function) : owner_(owner), function_(function) {}
    void Call(Arg argument) override { (owner_->*function_)(argument); }
    bool Equals(const MemberFunctionBase1Param<Arg>& other) const override
    {
        const auto* same = dynamic_cast<const MemberFunction1Param*>(&other);
        return same != nullptr && same->owner_ == owner_ && same->function_ == function_;
    }

private:
    Owner* owner_;
    Function function_;
};

/// An event handler taking two arguments.
template <class Arg1, class Arg2>
class MemberFunctionBase2Param {
public:
    virtual ~MemberFunctionBase2Param() = default;
    /// Calls the handler.
    virtual void Call(Arg1 first, Arg2 second) = 0;
    /// Whether other calls the same member function on the same owner.
    virtual bool Equals(const MemberFunctionBase2Param& other) const = 0;
};

/// A member function of Owner with two arguments bound to an owner object.
template <class Owner, class Arg1, class Arg2>
class MemberFunction2Param : public MemberFunctionBase2Param<Arg1, Arg2> {
public:
    using Function = void (Owner::*)(Arg1, Arg2);
    MemberFunction2Param(Owner* owner, Function function) : owner_(owner), function_(function) {}
    void Call(Arg1 first, Arg2 second) override { (owner_->*function_)(first, second); }
    bool Equals(const MemberFunctionBase2Param<Arg1, Arg2>& other) const override
    {
        const auto* same = dynamic_cast<const MemberFunction2Param*>(&other);
        return same != nullptr && same->owner_ == owner_ && same->function_ == function_;
    }

private:
    Owner* owner_;
    Function function_;
};

/// An event: the handlers it owns, called in the order added. A handler
/// equal to one already held (same owner, same member function) and a null
/// owner are not added; there is no removal.
template <class Base>
class EventList {
public:
    /// Adds the owner's member function as a handler.
    template <class Handler, class Owner, class Function>
    void AddHandler(Owner* owner, Function function)
    {
        if (owner == nullptr)
            return;
        auto handler = std::make_unique<Handler>(owner, function);
        for (const auto& held : handlers_) {
            if (held->Equals(*handler))
                return;
        }
        handlers_.push_back(std::move(handler));
    }
    /// Calls every handler in order with the arguments.
    template <class... Args>
    void FireEvent(Args... arguments)
    {
        for (size_t i = 0; i < handlers_.size(); ++i)
            handlers_[i]->Call(arguments...);
    }
    /// Number of handlers.
    size_t GetCount() const { return handlers_.size(); }

private:
    std::vector<std::unique_ptr<Base>> handlers_;
};

} // namespace GUI
