/*
 * Runs a scene: it owns the game objects, gives their behaviours their callbacks and moves time on
 * frame by frame. Step sets the times, then runs frame hooks, Start, Update, coroutines, the end
 * of the frame and late hooks. Destroy and LoadScene only leave a request, which EndOfFrame
 * carries out; dead objects keep their memory until Compact, so lists can be walked while
 * callbacks change them. Those walks go by index because callbacks may add entries. Behaviour
 * callbacks run inside a DispatchScope, which holds back Quit until the outermost one ends.
 */
#include "engine/Player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>

#include "base/Reset.h"
#include "base/ScopeGuard.h"
#include "base/TypeName.h"
#include "engine/CallbackGuard.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"

namespace Engine {

namespace {

struct Players {
    std::unique_ptr<Player> main;
    std::vector<Player*> current;  // constructed players and players while they step, innermost last
};

Players& ThePlayers() {
    static Players players;
    return players;
}

const bool kReset = Base::RegisterReset("Engine.Player", [] { ThePlayers().main.reset(); });

// Makes a player current until the returned guard goes.
[[nodiscard]] auto MakeCurrent(Player* player) {
    ThePlayers().current.push_back(player);
    // Searches from the back, since a player may be listed twice, once by its constructor and once
    // by its step: for A, B, A the last A goes. A player destroyed meanwhile has already left the
    // list, and then nothing is erased.
    return Base::ScopeGuard([player] {
        auto& list = ThePlayers().current;
        auto it = std::find(list.rbegin(), list.rend(), player);
        if (it != list.rend()) {
            list.erase(std::next(it).base());
        }
    });
}

void ReportAt(const char* where) {
    CallbackGuard::Report(where, std::current_exception());
}

}  // namespace

Player::Player(MainTag) : clock_(), scheduler_(clock_) {}

Player::Player() : Player(MainTag{}) {
    ThePlayers().current.push_back(this);
}

Player::~Player() {
    Teardown();
    auto& list = ThePlayers().current;
    std::erase(list, this);
}

Player& Player::Main() {
    auto& players = ThePlayers();
    if (!players.main) {
        players.main.reset(new Player(MainTag{}));
    }
    return *players.main;
}

Player& Player::Current() {
    auto& players = ThePlayers();
    return players.current.empty() ? Main() : *players.current.back();
}

Base::HandlerId detail::PlayerExtension::AddEarlyHook(Player& player, std::function<void()> hook) {
    return player.frameHooks_.Add(std::move(hook));
}

Base::HandlerId detail::PlayerExtension::AddLateHook(Player& player, std::function<void()> hook) {
    return player.lateFrameHooks_.Add(std::move(hook));
}

Player::DispatchScope::~DispatchScope() {
    // The count drops first, so ProcessQuit, which opens a scope of its own, starts from 0 as a
    // fresh outermost dispatch.
    if (--player_.dispatchDepth_ == 0 && player_.quitRequested_) {
        player_.ProcessQuit();
    }
}

template <class F>
void Player::Call(Behaviour* behaviour, const char* callback, F&& fn) {
    // An exception from one behaviour is reported and goes no further, so the others still get
    // their callbacks. The text is put together only on failure.
    try {
        fn();
    } catch (...) {
        std::string where = callback;
        where += " of ";
        where += Base::TypeNameOf(typeid(*behaviour));
        where += " on '";
        where += behaviour->name();
        where += "'";
        CallbackGuard::Report(where, std::current_exception());
    }
}

void Player::timeScale(float scale) {
    // Written as a negated comparison so that NaN is refused too: an ordering comparison with NaN
    // is false.
    if (!(scale >= 0.0f) || std::isinf(scale)) {
        Debug::LogWarning("Time scale must be a finite number of at least 0; it stays unchanged");
        return;
    }
    time_.timeScale = scale;
}

Base::HandlerId Player::AddFrameHook(std::function<void()> hook) {
    return Current().frameHooks_.Add(std::move(hook));
}

bool Player::RemoveFrameHook(Base::HandlerId id) {
    // Looks in the player current now, so remove a hook while the player it was added to is
    // current.
    return Current().frameHooks_.Remove(id);
}

Base::HandlerId Player::AddLateFrameHook(std::function<void()> hook) {
    return Current().lateFrameHooks_.Add(std::move(hook));
}

bool Player::RemoveLateFrameHook(Base::HandlerId id) {
    return Current().lateFrameHooks_.Remove(id);
}

void Player::Step(float unscaledDeltaSeconds) {
    if (!playing_ || tearingDown_) {
        return;
    }
    if (inFrame_) {
        Debug::LogWarning("Player.Step called from inside a frame; ignored");
        return;
    }
    // Order matters: locals end in reverse, so the scope closes first and a quit held back during
    // the frame is processed while this player is still current.
    auto current = MakeCurrent(this);
    DispatchScope scope(*this);
    inFrame_ = true;

    // A negative, infinite or NaN step counts as 0; the frame still runs. With 0.02 s and a time
    // scale of 0.5, time moves by 0.01 and unscaledTime by 0.02.
    float dt =
        std::isfinite(unscaledDeltaSeconds) && unscaledDeltaSeconds > 0.0f ? unscaledDeltaSeconds : 0.0f;
    ++time_.frameCount;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    time_.timeSinceLevelLoad += time_.deltaTime;
    // The scheduler was built on this clock, so it is set before any callback and before the Tick
    // below.
    clock_.frame = time_.frameCount;
    clock_.time = time_.time;
    clock_.unscaledTime = time_.unscaledTime;

    frameHooks_.InvokeCatching([] { ReportAt("frame hook"); });

    const std::int64_t frame = time_.frameCount;
    // createdFrame_ keeps a behaviour from starting in the frame that attached it: attached during
    // frame 6, it starts in frame 7 at the earliest. started_ is set before the call, so a Start
    // that throws is not repeated.
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b->started_ && b->active_ && !b->pendingDestroy_ && !b->destroying_ &&
            b->createdFrame_ < frame) {
            b->started_ = true;
            Call(b, "Start", [b] { b->Start(); });
        }
    }
    // A second pass, so every Start of this frame comes before the first Update. The flags are
    // read again because an earlier callback may have switched off or destroyed the behaviour.
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b->started_ && b->active_ && !b->pendingDestroy_ && !b->destroying_) {
            Call(b, "Update", [b] { b->Update(); });
        }
    }

    scheduler_.Tick();

    // Destruction and scene change come before the late hooks, which therefore see the finished
    // scene; what they destroy waits for the end of the next frame.
    EndOfFrame();
    lateFrameHooks_.InvokeCatching([] { ReportAt("late frame hook"); });
    inFrame_ = false;
}

void Player::Run() {
    using Steady = std::chrono::steady_clock;
    const auto origin = Steady::now();
    Run([origin] { return std::chrono::duration<double>(Steady::now() - origin).count(); },
        [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); });
}

void Player::Run(const std::function<double()>& nowSeconds, const std::function<void(double)>& sleepSeconds) {
    double last = nowSeconds();
    while (playing_ && !tearingDown_) {
        const double frameStart = nowSeconds();
        Step(static_cast<float>(frameStart - last));
        last = frameStart;
        // A target of 0 or less means 60 frames a second. At 50 the budget is 0.02 s: a frame that
        // took 0.005 s sleeps 0.015 s, and the next step, measured from start to start, includes
        // that sleep.
        const double budget = 1.0 / (targetFrameRate_ > 0 ? targetFrameRate_ : 60);
        const double spent = nowSeconds() - frameStart;
        if (playing_ && spent < budget) {
            sleepSeconds(budget - spent);
        }
    }
}

void Player::Pause(bool paused) {
    if (!playing_ || tearingDown_ || paused == paused_) {
        return;
    }
    paused_ = paused;
    DispatchScope scope(*this);
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b->active_ && !b->destroying_) {
            Call(b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
        }
    }
    pauseChanged_.InvokeCatching([] { ReportAt("application pause handler"); }, paused);
}

void Player::Quit() {
    if (!playing_ || tearingDown_) {
        return;
    }
    quitRequested_ = true;
    if (dispatchDepth_ == 0) {
        ProcessQuit();
    }
}

void Player::ProcessQuit() {
    quitRequested_ = false;
    if (!playing_) {
        return;
    }
    {
        // The inner block ends before the save, so preferences written by quit or OnDestroy
        // callbacks are included.
        DispatchScope scope(*this);
        for (std::size_t i = 0; i < behaviours_.size(); ++i) {
            Behaviour* b = behaviours_[i];
            if (b->active_ && !b->destroying_) {
                Call(b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
            }
        }
        quitting_.InvokeCatching([] { ReportAt("application quit handler"); });
        DestroyEverything(false);
        playing_ = false;
        // A callback may have called Quit again; cleared here, the closing scope does not process
        // it a second time.
        quitRequested_ = false;
    }
    // A failure is logged by the guard; the player quits either way.
    CallbackGuard::Run("saving the preferences on quit", [] { PlayerPrefs::SaveIfChanged(); });
}

GameObject* Player::CreateObject(std::string name) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject* object = objects_.back().get();
    roots_.push_back(object->transform());
    // While a build list is set, the object stays inactive, so Attach holds back Awake for its
    // components; RefreshActivation cannot switch it on as long as constructing_ is set.
    if (buildList_) {
        object->constructing_ = true;
        object->activeInHierarchy_ = false;
        buildList_->push_back(object);
    }
    return object;
}

void GameObject::Attach(std::unique_ptr<Behaviour> component) {
    player_->Attach(this, std::move(component));
}

void Player::Attach(GameObject* object, std::unique_ptr<Behaviour> component) {
    Behaviour* b = component.get();
    b->player_ = this;
    b->gameObject_ = object;
    b->createdFrame_ = time_.frameCount;
    object->components_.push_back(std::move(component));
    behaviours_.push_back(b);
    if (object->pendingDestroy_ || object->destroying_) {
        // Goes with its object.
        b->pendingDestroy_ = true;
        pendingDestroy_.push_back(b);
    }
    if (!object->activeInHierarchy_) {
        return;  // Awake and OnEnable come when the object activates
    }
    DispatchScope scope(*this);
    // Set before the call, so toggling enabled inside Awake already works through SetEnabled. The
    // tests below then avoid a second OnEnable if Awake switched the behaviour off and on.
    b->awoken_ = true;
    Call(b, "Awake", [b] { b->Awake(); });
    if (b->enabled_ && !b->active_ && !b->destroying_ && object->activeInHierarchy_) {
        b->active_ = true;
        Call(b, "OnEnable", [b] { b->OnEnable(); });
    }
}

void Player::SetEnabled(Behaviour* b, bool value) {
    if (b->enabled_ == value) {
        return;
    }
    b->enabled_ = value;
    if (!b->awoken_ || b->destroying_ || !b->gameObject_->activeInHierarchy_) {
        return;
    }
    DispatchScope scope(*this);
    if (value && !b->active_) {
        b->active_ = true;
        Call(b, "OnEnable", [b] { b->OnEnable(); });
    } else if (!value && b->active_) {
        b->active_ = false;
        Call(b, "OnDisable", [b] { b->OnDisable(); });
    }
}

void GameObject::SetActive(bool value) {
    player_->SetActive(this, value);
}

void Player::SetActive(GameObject* object, bool value) {
    if (object->activeSelf_ == value || object->destroying_) {
        object->activeSelf_ = value;
        return;
    }
    object->activeSelf_ = value;
    RefreshActivation(object);
}

void Player::RefreshActivation(GameObject* object) {
    if (tearingDown_) {
        return;
    }
    const Transform* parent = object->transform_->parent_;
    const bool parentActive = !parent || parent->gameObject_->activeInHierarchy_;
    if (object->transform_->children_.empty()) {
        // A leaf: only the object itself can change.
        const bool now =
            parentActive && object->activeSelf_ && !object->constructing_ && !object->destroying_;
        if (now == object->activeInHierarchy_) {
            return;
        }
        object->activeInHierarchy_ = now;
        DispatchScope scope(*this);
        if (now) {
            Activate(object);
        } else {
            Deactivate(object);
        }
        return;
    }
    std::vector<GameObject*> changed;
    // All flags of the subtree change before the first callback, so callbacks see a consistent
    // hierarchy. The loop reads each flag again, as an earlier callback may have turned an object
    // back.
    CollectActivation(object, parentActive, changed);
    if (changed.empty()) {
        return;
    }
    DispatchScope scope(*this);
    for (GameObject* o : changed) {
        if (o->activeInHierarchy_) {
            Activate(o);
        } else {
            Deactivate(o);
        }
    }
}

// Parents are listed before their children. Switching off an object with one active and one
// inactive child lists the object and the active child only; the inactive one ends its branch.
void Player::CollectActivation(GameObject* object, bool parentActive, std::vector<GameObject*>& changed) {
    const bool now = parentActive && object->activeSelf_ && !object->constructing_ && !object->destroying_;
    if (now == object->activeInHierarchy_) {
        return;  // nothing below changes either
    }
    object->activeInHierarchy_ = now;
    changed.push_back(object);
    for (Transform* child : object->transform_->children_) {
        CollectActivation(child->gameObject_, now, changed);
    }
}

void Player::Activate(GameObject* o) {
    // Callbacks may add components (the index walk sees them; they woke on their own) or switch
    // the object off again (then the rest waits for the next activation).
    for (std::size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) {
        Behaviour* b = o->components_[i].get();
        if (b->destroying_) {
            continue;
        }
        // Awake comes once, at the first activation, even for a disabled behaviour; OnEnable also
        // needs enabled_.
        if (!b->awoken_) {
            b->awoken_ = true;
            Call(b, "Awake", [b] { b->Awake(); });
        }
        if (b->enabled_ && !b->active_ && !b->destroying_ && o->activeInHierarchy_) {
            b->active_ = true;
            Call(b, "OnEnable", [b] { b->OnEnable(); });
        }
    }
}

void Player::Deactivate(GameObject* o) {
    for (std::size_t i = 0; i < o->components_.size() && !o->activeInHierarchy_; ++i) {
        Behaviour* b = o->components_[i].get();
        if (b->destroying_) {
            continue;
        }
        if (b->active_) {
            b->active_ = false;
            Call(b, "OnDisable", [b] { b->OnDisable(); });
        }
        // Coroutines end with the object's deactivation, while SetEnabled leaves them running. The
        // test is repeated because OnDisable may have switched the object on again.
        if (!o->activeInHierarchy_) {
            scheduler_.StopAllOf(b);
        }
    }
}

GameObject* Player::Find(std::string_view name) const {
    // Objects are kept in creation order, so the oldest match wins. Inactive objects count here,
    // unlike in the searches by tag.
    for (auto& o : objects_) {
        if (!o->pendingDestroy_ && !o->destroying_ && o->name_ == name) {
            return o.get();
        }
    }
    return nullptr;
}

GameObject* Player::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_) {
        if (o->activeInHierarchy_ && !o->pendingDestroy_ && !o->destroying_ && o->tag_ == tag) {
            return o.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> Player::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_) {
        if (o->activeInHierarchy_ && !o->pendingDestroy_ && !o->destroying_ && o->tag_ == tag) {
            out.push_back(o.get());
        }
    }
    return out;
}

std::size_t Player::ObjectCount() const {
    std::size_t n = 0;
    for (auto& o : objects_) {
        n += o->destroying_ ? 0 : 1;
    }
    return n;
}

void Player::Destroy(GameObject* object) {
    if (object && object->player_ != this) {
        object->player_->Destroy(object);
        return;
    }
    if (!object || object->pendingDestroy_ || object->destroying_ || tearingDown_) {
        return;
    }
    // The whole subtree as it is now; each object goes on its own even when moved away meanwhile.
    object->pendingDestroy_ = true;
    // The mark stops Start and Update at once; OnDisable and OnDestroy wait for ProcessDestroys.
    for (auto& c : object->components_) {
        c->pendingDestroy_ = true;
    }
    pendingDestroy_.push_back(object);
    for (Transform* child : object->transform_->children_) {
        Destroy(child->gameObject_);
    }
}

void Player::Destroy(Behaviour* behaviour) {
    if (behaviour && behaviour->player_ && behaviour->player_ != this) {
        behaviour->player_->Destroy(behaviour);
        return;
    }
    if (!behaviour || !behaviour->player_ || behaviour->pendingDestroy_ || behaviour->destroying_ ||
        tearingDown_) {
        return;
    }
    behaviour->pendingDestroy_ = true;
    pendingDestroy_.push_back(behaviour);
}

void Player::DontDestroyOnLoad(GameObject* object) {
    if (!object) {
        return;
    }
    // The mark is read on roots alone in DestroyEverything; children stay or go with their root.
    if (object->transform_->parent_) {
        Debug::LogWarning("DontDestroyOnLoad applies to root objects only; '" + object->name_ +
                          "' has a parent and is not marked");
        return;
    }
    object->persistent_ = true;
}

void Player::LoadScene(std::string name) {
    if (tearingDown_) {
        return;
    }
    sceneLoadRequested_ = true;
    pendingScene_ = std::move(name);
}

void Player::EndOfFrame() {
    ProcessDestroys();
    if (sceneLoadRequested_) {
        // Cleared before the scene change handlers, so a LoadScene from one of them stays
        // requested for the end of the next frame.
        sceneLoadRequested_ = false;
        DestroyEverything(true);
        std::string previous = std::exchange(sceneName_, std::move(pendingScene_));
        pendingScene_.clear();
        time_.timeSinceLevelLoad = 0.0;
        sceneChanged_.InvokeCatching([] { ReportAt("scene change handler"); }, previous, sceneName_);
        ProcessDestroys();
    }
    Compact();
}

void Player::ProcessDestroys() {
    while (!pendingDestroy_.empty()) {
        // The list is swapped out since callbacks may queue more while the batch runs; the outer
        // loop takes those in turn. Only game objects and behaviours are queued, so the cast to
        // Behaviour holds.
        std::vector<Object*> batch;
        batch.swap(pendingDestroy_);
        for (Object* o : batch) {
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                DestroyNow(go);
            } else {
                DestroyNow(static_cast<Behaviour*>(o));
            }
        }
    }
}

void Player::DestroyNow(Behaviour* b) {
    if (b->destroying_) {
        return;
    }
    // Set first, so a Destroy or nested DestroyNow from a callback does nothing. A behaviour that
    // never awoke gets no OnDestroy. References turn null only after the callbacks, and the memory
    // stays until Compact.
    b->destroying_ = true;
    b->pendingDestroy_ = true;
    if (b->active_) {
        b->active_ = false;
        Call(b, "OnDisable", [b] { b->OnDisable(); });
    }
    if (b->awoken_) {
        Call(b, "OnDestroy", [b] { b->OnDestroy(); });
    }
    scheduler_.StopAllOf(b);
    b->MarkDead();
    needsCompact_ = true;
}

void Player::DestroyNow(GameObject* object) {
    if (object->destroying_) {
        return;
    }
    object->destroying_ = true;
    object->pendingDestroy_ = true;
    // Components added by a dying component's OnDestroy go with the object too.
    for (std::size_t i = 0; i < object->components_.size(); ++i) {
        DestroyNow(object->components_[i].get());
    }
    // Then its children, in sibling order; they stay linked to it and go in the same compaction.
    // A child moved away by a callback meanwhile is no longer in the list and stays.
    for (std::size_t i = 0; i < object->transform_->children_.size(); ++i) {
        DestroyNow(object->transform_->children_[i]->gameObject_);
    }
    Transform* t = object->transform_.get();
    // An object under a dying parent keeps its place: taking it out would shift the list the
    // parent's loop is walking by index. A root or a child of a living parent is unlinked at once.
    if (!t->parent_) {
        detail::EraseSibling(roots_, t);
    } else if (!t->parent_->gameObject_->destroying_) {
        detail::EraseSibling(t->parent_->children_, t);
        t->parent_ = nullptr;
    }
    object->activeInHierarchy_ = false;
    object->MarkDeadWithTransform();
    needsCompact_ = true;
}

void Player::DestroyEverything(bool keepPersistent) {
    // Root by root with their hierarchies, until no root is left to go: OnDestroy may create
    // objects, and those go as well.
    for (;;) {
        bool any = false;
        // A copy, because DestroyNow takes roots out of roots_. If an OnDestroy creates one root,
        // round 1 destroys the old roots, round 2 the new one, and round 3 finds none and ends the
        // loop.
        std::vector<Transform*> roots = roots_;
        for (Transform* root : roots) {
            GameObject* o = root->gameObject_;
            const bool keep =
                keepPersistent && (o->persistent_ || HasFlag(o->hideFlags_, HideFlags::DontSave));
            if (!o->destroying_ && !keep) {
                any = true;
                DestroyNow(o);
            }
        }
        ProcessDestroys();
        if (!any) {
            break;
        }
    }
}

void Player::Compact() {
    if (!needsCompact_) {
        return;
    }
    needsCompact_ = false;
    // The plain pointers go first: the test reads each behaviour, which the steps below free.
    std::erase_if(behaviours_, [](Behaviour* b) { return b->destroying_; });
    for (auto& o : objects_) {
        std::erase_if(o->components_, [](const std::unique_ptr<Behaviour>& c) { return c->destroying_; });
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroying_; });
}

// No OnDisable or OnDestroy runs here. Everything is marked dead before the objects are freed, so
// a Ref read by a destructor gives nullptr, and the lists of plain pointers are emptied before the
// owners in objects_. Meanwhile tearingDown_ makes Destroy, LoadScene and RefreshActivation return
// early.
void Player::Teardown() {
    tearingDown_ = true;
    scheduler_.Clear();
    for (auto& o : objects_) {
        for (auto& c : o->components_) {
            c->MarkDead();
        }
        o->MarkDeadWithTransform();
    }
    pendingDestroy_.clear();
    behaviours_.clear();
    roots_.clear();
    objects_.clear();
    frameHooks_.Clear();
    lateFrameHooks_.Clear();
}

// Behaviour

const std::string& Behaviour::name() const {
    // Returned by reference, so the empty name must outlive the call.
    static const std::string none;
    return gameObject_ ? gameObject_->name() : none;
}

void Behaviour::enabled(bool value) {
    if (player_) {
        player_->SetEnabled(this, value);
    } else {
        enabled_ = value;
    }
}

TaskHandle Behaviour::StartCoroutine(Coroutine routine) {
    if (!player_ || destroying_ || player_->tearingDown_) {
        Debug::LogWarning(
            Base::TypeNameOf(typeid(*this)) +
            ": a coroutine cannot start on a behaviour that is not attached or is being destroyed");
        return {};
    }
    // Refused while inactive, as Deactivate stops the coroutines of an inactive object; a start
    // from OnDisable during deactivation fails here too.
    if (!gameObject_->activeInHierarchy()) {
        Debug::LogWarning(Base::TypeNameOf(typeid(*this)) + ": a coroutine cannot start while '" +
                          gameObject_->name() + "' is inactive");
        return {};
    }
    Player::DispatchScope scope(*player_);
    return player_->scheduler_.Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(TaskHandle task) {
    if (player_ && player_->scheduler_.OwnerOf(task) == this) {
        player_->scheduler_.Stop(task);
    }
}

void Behaviour::StopAllCoroutines() {
    if (player_) {
        player_->scheduler_.StopAllOf(this);
    }
}

}  // namespace Engine
