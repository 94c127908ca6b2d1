#include "host/dialog/VelDialogEvents.h"

#include "host/dialog/VelCommand.h"
#include "host/dialog/VelDialog.h"
#include "host/dialog/VelDialogObserver.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace {

struct Registration {
    VelDialogObserver* Observer;
    const VelDialog* Root;
};

// A creation not reported yet, with the parent the widget was built under (read while the widget
// is being built, so that reporting it later reads nothing more of a widget long built).
struct Creation {
    VelDialog* Widget;
    const VelDialog* Parent;
};

struct EventState {
    int Depth = 0;
    int Deliveries = 0;
    bool Destroying = false;
    std::vector<VelDialog*> DestructionQueue;
    // Taken from the front as they are reported: a deque, so that a panel of many widgets is
    // reported in linear time.
    std::deque<Creation> PendingCreations;
    std::vector<Registration> Observers;
    /// The live widgets without parent, so that a new observer can learn the class names.
    std::vector<VelDialog*> Roots;
    std::vector<VelDialogActionListener*> ActionListeners;
    const VelDialog* ActionWidget = nullptr;
    const VelDialog* HeldWidget = nullptr;
    const char* ActionName = "";
    // True between the OnActionBegun and the OnActionEnded of one outermost action.
    bool InAction = false;
};

// Never destroyed: widgets of other libraries may be destroyed after this library's statics.
EventState& State() {
    static EventState* state = new EventState;
    return *state;
}

bool IsUnder(const VelDialog* widget, const VelDialog* root) {
    for (const VelDialog* above = widget; above; above = above->GetParent())
        if (above == root)
            return true;
    return false;
}

bool StillRegistered(const Registration& registration) {
    const auto& observers = State().Observers;
    return std::any_of(observers.begin(), observers.end(), [&](const Registration& current) {
        return current.Observer == registration.Observer && current.Root == registration.Root;
    });
}

// Every event goes to the observers registered when it began; one that unregisters meanwhile
// gets nothing more. The snapshot lives on the stack for the usual few observers, so that an
// event costs no allocation.
template <class Call> void ToEachObserver(const VelDialog* widget, Call&& call) {
    const std::vector<Registration>& current = State().Observers;
    // One observer of every tree (a view): nothing to copy, nothing to look up again. A panel
    // sends tens of events per row.
    if (current.size() == 1 && !current.front().Root) {
        call(*current.front().Observer);
        return;
    }
    constexpr std::size_t Few = 8;
    Registration few[Few];
    std::vector<Registration> many;
    const Registration* begin = few;
    const std::size_t count = current.size();
    if (count <= Few) {
        std::copy(current.begin(), current.end(), few);
    } else {
        many = current;
        begin = many.data();
    }
    for (const Registration* at = begin; at != begin + count; ++at) {
        if (at->Root && !(widget && IsUnder(widget, at->Root)))
            continue;
        if (StillRegistered(*at))
            call(*at->Observer);
    }
}

void Deliver(const VelDialogEvent& event) {
    ToEachObserver(event.Widget,
                   [&event](VelDialogObserver& observer) { observer.OnWidget(event); });
}

} // namespace

// Learns the class names of a tree whose widgets may have been built while nobody watched.
void VelDialogEvents::LearnClassNames(VelDialog* widget) {
    widget->SetReportedClassFromIsA();
    for (VelDialog* child = widget->GetFirstChild(); child; child = child->GetNextSibling())
        LearnClassNames(child);
}

VelDialogActionListener::~VelDialogActionListener() {
    VelDialogEvents::RemoveActionListener(this);
}

VelDialogEvents::DispatchScope::DispatchScope(const VelDialog* widget, const char* action) {
    EventState& state = State();
    const bool outermost = !IsDispatching() && !state.InAction;
    ++state.Depth;
    if (!outermost)
        return;
    state.InAction = true;
    state.ActionWidget = widget;
    state.ActionName = action ? action : "";
    const std::vector<VelDialogActionListener*> listeners = state.ActionListeners;
    for (VelDialogActionListener* listener : listeners)
        if (std::find(state.ActionListeners.begin(), state.ActionListeners.end(), listener) !=
            state.ActionListeners.end())
            listener->OnActionBegun();
}

VelDialogEvents::DispatchScope::~DispatchScope() {
    EventState& state = State();
    if (--state.Depth > 0 || state.Deliveries > 0)
        return;
    FlushDelayedDestructions();
    if (state.InAction) {
        state.InAction = false;
        state.ActionWidget = nullptr;
        state.ActionName = "";
        // The listeners may act as a person's program would (rebuild panels): inside a scope of
        // their own, which is no user action.
        ++state.Depth;
        const std::vector<VelDialogActionListener*> listeners = state.ActionListeners;
        for (VelDialogActionListener* listener : listeners)
            if (std::find(state.ActionListeners.begin(), state.ActionListeners.end(), listener) !=
                state.ActionListeners.end())
                listener->OnActionEnded();
        --state.Depth;
        FlushDelayedDestructions();
    }
    FlushObservations();
}

const VelDialog* VelDialogEvents::GetActionWidget() {
    return State().ActionWidget;
}

const VelDialog* VelDialogEvents::GetHeldWidget() {
    return State().HeldWidget;
}

void VelDialogEvents::SetHeldWidget(const VelDialog* widget) {
    State().HeldWidget = widget;
}

const char* VelDialogEvents::GetActionName() {
    return State().ActionName;
}

void VelDialogEvents::AddActionListener(VelDialogActionListener* listener) {
    auto& listeners = State().ActionListeners;
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void VelDialogEvents::RemoveActionListener(VelDialogActionListener* listener) {
    auto& listeners = State().ActionListeners;
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

VelDialogEvents::DeliveryScope::DeliveryScope() {
    ++State().Deliveries;
}

VelDialogEvents::DeliveryScope::~DeliveryScope() {
    --State().Deliveries;
}

bool VelDialogEvents::IsDispatching() {
    return State().Depth > 0 || State().Deliveries > 0;
}

void VelDialogEvents::FlushDelayedDestructions() {
    EventState& state = State();
    if (IsDispatching() || state.Destroying)
        return;
    state.Destroying = true;
    while (!state.DestructionQueue.empty()) {
        VelDialog* widget = state.DestructionQueue.front();
        state.DestructionQueue.erase(state.DestructionQueue.begin());
        delete widget;
    }
    state.Destroying = false;
}

bool VelDialogEvents::IsDestructionQueued(const VelDialog* widget) {
    const auto& queue = State().DestructionQueue;
    return std::find(queue.begin(), queue.end(), widget) != queue.end();
}

std::size_t VelDialogEvents::GetQueuedDestructionCount() {
    return State().DestructionQueue.size();
}

void VelDialogEvents::QueueDestruction(VelDialog* widget) {
    if (!widget || widget->Destroying || IsDestructionQueued(widget))
        return;
    State().DestructionQueue.push_back(widget);
}

void VelDialogEvents::AddObserver(VelDialogObserver* observer, const VelDialog* root) {
    if (!observer)
        return;
    RemoveObserver(observer);
    for (VelDialog* top : State().Roots)
        LearnClassNames(top);
    State().Observers.push_back({observer, root});
}

void VelDialogEvents::RemoveObserver(VelDialogObserver* observer) {
    auto& observers = State().Observers;
    observers.erase(std::remove_if(observers.begin(), observers.end(),
                                   [observer](const Registration& registration) {
                                       return registration.Observer == observer;
                                   }),
                    observers.end());
}

void VelDialogEvents::FlushObservations() {
    EventState& state = State();
    while (!state.PendingCreations.empty()) {
        const Creation creation = state.PendingCreations.front();
        state.PendingCreations.pop_front();
        VelDialog* widget = creation.Widget;
        widget->SetReportedClassFromIsA();
        Deliver(
            {VelDialogEvent::Created, widget, widget->ReportedClass, {}, false, creation.Parent});
    }
}

void VelDialogEvents::ReportCreated(VelDialog* widget) {
    if (!widget->GetParent())
        State().Roots.push_back(widget);
    // Nobody watches: nothing more to remember.
    if (State().Observers.empty())
        return;
    State().PendingCreations.push_back({widget, widget->GetParent()});
}

void VelDialogEvents::ReportChanged(VelDialog* widget, const char* property) {
    const EventState& state = State();
    if (state.Observers.empty())
        return;
    if (!state.PendingCreations.empty())
        FlushObservations();
    widget->SetReportedClassFromIsA();
    Deliver({VelDialogEvent::Changed, widget, widget->ReportedClass,
             property ? std::string_view(property) : std::string_view()});
}

void VelDialogEvents::ReportDestroyed(VelDialog* widget) {
    EventState& state = State();
    if (state.HeldWidget == widget)
        state.HeldWidget = nullptr;
    auto& queue = state.DestructionQueue;
    queue.erase(std::remove(queue.begin(), queue.end(), widget), queue.end());
    if (!state.Observers.empty()) {
        FlushObservations();
        const VelDialog* parent = widget->GetParent();
        Deliver({VelDialogEvent::Destroyed,
                 widget,
                 widget->ReportedClass,
                 {},
                 parent && parent->Destroying,
                 parent});
    }
    // Only widgets without parent are roots; a closing panel's thousands of widgets need not
    // look through every open window.
    if (!widget->GetParent()) {
        auto& roots = state.Roots;
        roots.erase(std::remove(roots.begin(), roots.end(), widget), roots.end());
    }
    auto& pending = state.PendingCreations;
    if (!pending.empty())
        pending.erase(std::remove_if(
                          pending.begin(), pending.end(),
                          [widget](const Creation& creation) { return creation.Widget == widget; }),
                      pending.end());
    auto& observers = state.Observers;
    observers.erase(std::remove_if(observers.begin(), observers.end(),
                                   [widget](const Registration& registration) {
                                       return registration.Root == widget;
                                   }),
                    observers.end());
}

void VelDialogEvents::ReportNotification(VelCommand* sender, VelNotification* notification,
                                         VelCommand* target, VelCommand* handler) {
    EventState& state = State();
    if (state.Observers.empty())
        return;
    FlushObservations();
    const auto* widget = dynamic_cast<const VelDialog*>(sender);
    const VelNotificationEvent event{sender, notification, target, handler};
    ToEachObserver(widget,
                   [&event](VelDialogObserver& observer) { observer.OnNotification(event); });
}
