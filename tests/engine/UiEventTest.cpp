/*
 * Drives the engine's UI input from ray-cast to widget and compares what comes out with exact
 * expected lists. Elements are placed on a 1000 x 2000 screen by an offset from its centre, so an
 * image at {0, 500} is hit at {500, 1500}. The ray-cast test queries points directly; the event
 * system tests play scripted touches frame by frame, and small handler components write what they
 * receive into a shared log. The listener test skips touches and calls a button's click handler
 * itself. Order matters in nearly all of the comparisons: hits run from the top down, and log
 * entries follow the sequence in which the handlers ran.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Event.h"
#include "base/Format.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input/Touch.h"
#include "engine/Input/TouchInjector.h"
#include "engine/Scene.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/EventHandlers.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Image.h"
#include "engine/UI/InputField.h"
#include "engine/UI/Label.h"
#include "engine/UI/PointerEventData.h"
#include "engine/UI/RectMask2D.h"
#include "engine/UI/ScrollRect.h"
#include "engine/UI/Toggle.h"
#include "engine/UI/UiRaycaster.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/UiTestSupport.h"

namespace {

using Engine::Button;
using Engine::Canvas;
using Engine::GameObject;
using Engine::Image;
using Engine::LogType;
using Engine::PointerEventData;
using Engine::RaycastResult;
using Engine::Scene;
using Engine::TouchInjector;
using Engine::Vector2;
using EngineTest::MakeCanvas;
using EngineTest::MakeImage;
using EngineTest::MakeRect;
using EngineTest::PlayerTest;

using UiEventTest = PlayerTest;

// Reduces the hits to object names in the order RaycastAll delivered them, so one vector
// comparison checks both which elements were hit and how they stack.
std::vector<std::string> NamesAt(Engine::Player& player, Vector2 point) {
    std::vector<RaycastResult> hits;
    Engine::UiRaycaster::RaycastAll(player, point, hits);
    std::vector<std::string> names;
    for (const RaycastResult& r : hits) {
        names.push_back(r.gameObject->name());
    }
    return names;
}

// Builds one layout holding each kind of element that may or may not be hit, then probes it point
// by point. Back and World fill the screen, so they close the list for each on-screen point, and
// what stands before them is what the case is about.
TEST_F(UiEventTest, RaycastsFindEveryTargetUnderThePointTopmostFirst) {
    // An overlay canvas over a camera canvas, both on a 1000 x 2000 screen (centre 500, 1000).
    GameObject* cameraObject = Scene::CreateObject("Camera");
    cameraObject->transform()->position({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    camera->orthographicSize(10);
    Canvas* behind = MakeCanvas("Behind");
    behind->renderMode(Canvas::RenderMode::ScreenSpaceCamera);
    behind->worldCamera(camera);
    Canvas* canvas = MakeCanvas("Canvas");
    // The camera canvas comes later in the hierarchy, and still lies below the overlay.
    behind->transform()->SetAsLastSibling();

    MakeImage("World", behind->transform(), {1000, 2000});
    Image* back = MakeImage("Back", canvas->transform(), {1000, 2000});
    MakeImage("Child", back->transform(), {200, 200});
    // Covers x 500 to 600, while Child covers 400 to 600. The probe at x = 520 therefore lies in
    // both, and Later must win as the later sibling of Child's parent.
    MakeImage("Later", canvas->transform(), {100, 100}, {50, 0});
    // Spans x 450 to 550 around the centre, on top of Later, so the probe at {520, 1000} would
    // list it first if it were a target.
    MakeImage("NoTarget", canvas->transform(), {100, 100})->raycastTarget(false);
    Image* passThrough = MakeImage("PassThrough", canvas->transform(), {100, 100}, {-300, 0});
    auto* group = passThrough->gameObject()->AddComponent<Engine::CanvasGroup>();
    // The setting reaches down the hierarchy: UnderPassThrough has no group of its own, yet it
    // must be missing at {200, 1000} along with its parent.
    group->blocksRaycasts(false);
    MakeImage("UnderPassThrough", passThrough->transform(), {50, 50});
    Image* inert = MakeImage("Inert", canvas->transform(), {100, 100}, {300, 0});
    // The counterpart of the group above: switching off interaction alone must not open a hole, so
    // Inert still tops the list at {800, 1000}.
    inert->gameObject()->AddComponent<Engine::CanvasGroup>()->interactable(false);
    MakeImage("Off", canvas->transform(), {100, 100}, {0, 500})->enabled(false);
    MakeImage("Inactive", canvas->transform(), {100, 100}, {0, 500})->gameObject()->SetActive(false);
    Engine::RectTransform* viewport = MakeRect("Viewport", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                               {0.5f, 0.5f}, {100, 100}, {0, -500});
    viewport->gameObject()->AddComponent<Engine::RectMask2D>();
    // Masked is 400 wide, x 300 to 700, but its parent's mask is 100 wide, x 450 to 550. The point
    // at x = 540 is inside both; x = 620 is inside the image and outside the mask, so it must
    // miss.
    MakeImage("Masked", viewport->transform(), {400, 100});
    Image* spun = MakeImage("Spun", canvas->transform(), {400, 20}, {0, 800});
    // A quarter turn makes the 400 x 20 bar 20 wide and 400 tall: x 490 to 510, y 1600 to 2000.
    // {500, 1950} hits only because of the turn, and {650, 1800}, which the unturned bar would
    // cover, must miss.
    spun->transform()->localEulerAngles({0, 0, 90});

    struct Case {
        const char* name;
        Vector2 point;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"the centre: a later sibling over a child over its parent, the overlay over the camera canvas",
         {520, 1000},
         {"Later", "Child", "Back", "World"}},
        {"only the parent", {700, 1500}, {"Back", "World"}},
        {"a group that lets ray-casts through, and what is below it", {200, 1000}, {"Back", "World"}},
        {"not interactable still covers what is below", {800, 1000}, {"Inert", "Back", "World"}},
        {"a disabled graphic and an inactive object are not there", {500, 1500}, {"Back", "World"}},
        {"inside the mask", {540, 500}, {"Masked", "Back", "World"}},
        {"outside the mask, over the masked image", {620, 500}, {"Back", "World"}},
        {"a turned element covers its turned rectangle", {500, 1950}, {"Spun", "Back", "World"}},
        {"beside a turned element", {650, 1800}, {"Back", "World"}},
        {"off the screen", {-10, -10}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NamesAt(player, c.point), c.expected);
    }

    std::vector<RaycastResult> hits;
    // ASSERT rather than EXPECT, because the lines below index hits[0] and hits[3] and need four
    // entries to exist.
    ASSERT_EQ(Engine::UiRaycaster::RaycastAll(player, {520, 1000}, hits), 4u);
    for (std::size_t i = 1; i < hits.size(); ++i) {
        // Strictly greater, so no two hits may share an order; equal keys would leave the stacking
        // undecided.
        EXPECT_GT(hits[i - 1].order, hits[i].order);
    }
    EXPECT_EQ(hits[0].order.groupOrder, 1);  // the overlay
    EXPECT_EQ(hits[3].order.groupOrder, 0);
    EXPECT_EQ(hits[0].canvas.Get(), canvas);
    EXPECT_EQ(hits[0].screenPosition, Vector2(520, 1000));

    // Moving an element to the top of its siblings, or under another parent, changes the order.
    back->transform()->SetAsLastSibling();
    // Child travels with its parent, so both now come before Later. World stays last because
    // sibling order counts within a canvas and not between the two.
    EXPECT_EQ(NamesAt(player, {520, 1000}), (std::vector<std::string>{"Child", "Back", "Later", "World"}));
    canvas->enabled(false);
    // Disabling the canvas component takes all its elements out of the ray-cast, though their
    // objects stay active, and the camera canvas is then on top.
    EXPECT_EQ(NamesAt(player, {520, 1000}), std::vector<std::string>{"World"});
}

// Writes every pointer event it gets: "down@x,y(press x,y)".
class PointerLog final : public Engine::Behaviour,
                         public Engine::IPointerDownHandler,
                         public Engine::IPointerUpHandler,
                         public Engine::IPointerClickHandler {
public:
    // Keeps a reference, not a copy, so the vector must outlive the component. In exchange,
    // several components can write into one log, and clearing it between cases needs no change
    // here.
    explicit PointerLog(std::vector<std::string>& log) : log_(log) {}
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }

private:
    // The entry starts with the object's name, followed by the current and the press position.
    // "Row:up@510,1009(510,1000)" is a release 9 above where the finger went down, which shows
    // that the press position stays fixed while the finger moves.
    void Note(const char* what, const PointerEventData& e) {
        log_.push_back(Base::Format("{0}:{1}@{2},{3}({4},{5})", name(), what, e.position.x, e.position.y,
                                    e.pressPosition.x, e.pressPosition.y));
    }
    std::vector<std::string>& log_;
};

// A drag receiver that logs its drag events.
class DragLog final : public Engine::Behaviour,
                      public Engine::IBeginDragHandler,
                      public Engine::IDragHandler,
                      public Engine::IEndDragHandler {
public:
    explicit DragLog(std::vector<std::string>& log) : log_(log) {}
    void OnBeginDrag(PointerEventData&) override { log_.push_back(name() + ":begin"); }
    void OnDrag(PointerEventData& e) override {
        // Logs the vertical step since the previous event, not the distance from the press;
        // sideways movement leaves no trace in the entry.
        log_.push_back(Base::Format("{0}:drag{1}", name(), e.delta.y));
    }
    void OnEndDrag(PointerEventData&) override { log_.push_back(name() + ":end"); }

private:
    std::vector<std::string>& log_;
};

// A pointer-down handler that throws.
class Thrower final : public Engine::Behaviour, public Engine::IPointerDownHandler {
public:
    void OnPointerDown(PointerEventData&) override { throw std::runtime_error("down broke"); }
};

// Fixture with an event system and a small tree: List takes drags, Row inside it takes presses,
// and Icon inside Row takes nothing, so events on Icon have to climb. Other stands apart from
// List, which makes it the place for a second target or for widgets a test adds.
class EventSystemTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Scene::Create<Engine::EventSystem>("EventSystem");
        canvas = MakeCanvas("Canvas");
        // A list (drag receiver) holding a row (down/up/click receiver) with an icon (no handler).
        list = MakeImage("List", canvas->transform(), {600, 600});
        list->gameObject()->AddComponent<DragLog>(log);
        row = MakeImage("Row", list->transform(), {400, 100});
        row->gameObject()->AddComponent<PointerLog>(log);
        MakeImage("Icon", row->transform(), {50, 50});
        // Covers y 1450 to 1550, clear of List's 700 to 1300, and is a child of the canvas. A
        // press here therefore involves neither Row nor List.
        other = MakeImage("Other", canvas->transform(), {100, 100}, {0, 500});
        other->gameObject()->AddComponent<PointerLog>(log);
    }
    // Steps frames until the script reports it is done, then one more, so the checks that follow
    // see a full frame after the last scripted step.
    void Run(TouchInjector& script) {
        while (!script.done()) {
            Frames(1, 0.02f);
        }
        Frames(1, 0.02f);
    }

    std::vector<std::string> log;
    Canvas* canvas = nullptr;
    Image* list = nullptr;
    Image* row = nullptr;
    Image* other = nullptr;
};

// Plays one touch script per case against the fixture's tree and compares the whole log, so an
// extra event or a wrong order fails as surely as a missing one.
TEST_F(EventSystemTest, PressReleaseAndDragMakeThePointerEvents) {
    struct Case {
        const char* name;
        int threshold;
        std::function<void(TouchInjector&)> script;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a tap on a child reaches the handler above it, with the press position",
         10,
         [](TouchInjector& t) {
             // {510, 1000} lies on Icon, which spans x 475 to 525 and has no handler, so the
             // events must be passed up to Row.
             t.Down({510, 1000}).Hold(2).Up();
         },
         {"Row:down@510,1000(510,1000)", "Row:up@510,1000(510,1000)", "Row:click@510,1000(510,1000)"}},
        {"moving less than the threshold still clicks",
         10,
         [](TouchInjector& t) {
             t.Down({510, 1000}).Move({510, 1009}).Up();
         },
         {"Row:down@510,1000(510,1000)", "Row:up@510,1009(510,1000)", "Row:click@510,1009(510,1000)"}},
        {"a drag of the list cancels the row's press: no click",
         10,
         [](TouchInjector& t) {
             // The move to 1005 stays under the threshold of 10 and logs nothing. At 1030 the drag
             // begins, Row gets its up before the first drag entry, and the delta is 1030 - 1005 =
             // 25, counted from the last position and not from the press. The next move gives 10,
             // and the release ends the drag without a click.
             t.Down({510, 1000}).Move({510, 1005}).Move({510, 1030}).Move({510, 1040}).Up();
         },
         {"Row:down@510,1000(510,1000)", "List:begin", "Row:up@510,1030(510,1000)", "List:drag25",
          "List:drag10", "List:end"}},
        {"a larger threshold keeps the press",
         50,
         [](TouchInjector& t) {
             // The 40 moved is under 50, so List never starts a drag. 1040 is also still inside
             // Row, which ends at 1050, so the release counts as a click.
             t.Down({510, 1000}).Move({510, 1040}).Up();
         },
         {"Row:down@510,1000(510,1000)", "Row:up@510,1040(510,1000)", "Row:click@510,1040(510,1000)"}},
        {"lifted over another element: up for the pressed one, no click",
         1000,
         [](TouchInjector& t) {
             // The move is about 500 long, so the threshold of 1000 keeps a drag from cancelling
             // the press first. What stops the click here is the release over Other, which gets no
             // event itself since it was not the one pressed.
             t.Down({510, 1000}).Move({500, 1500}).Up();
         },
         {"Row:down@510,1000(510,1000)", "Row:up@500,1500(510,1000)"}},
        {"two fingers press and click on their own",
         10,
         [](TouchInjector& t) {
             // Both fingers land in the same frame and lift in reverse order. Each up and click
             // must go to the element its own finger pressed, with that finger's press position.
             t.Frame({{Engine::PointerPhase::Down, 0, {510, 1000}},
                      {Engine::PointerPhase::Down, 1, {500, 1500}}})
                 .Up(1)
                 .Up(0);
         },
         {"Row:down@510,1000(510,1000)", "Other:down@500,1500(500,1500)", "Other:up@500,1500(500,1500)",
          "Other:click@500,1500(500,1500)", "Row:up@510,1000(510,1000)", "Row:click@510,1000(510,1000)"}},
        {"a press beside every element reaches nobody",
         10,
         [](TouchInjector& t) {
             t.Down({10, 10}).Up();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Set anew for each case because the event system is shared by the whole loop and would
        // otherwise keep the previous threshold.
        Engine::EventSystem::current()->pixelDragThreshold(c.threshold);
        TouchInjector script;
        c.script(script);
        Run(script);
        EXPECT_EQ(log, c.expected);
    }
}

// Follows the over-the-UI flag at finger down, then checks that exceptions from listeners and
// handlers are logged and do not cut the event short, and finally what remains once the event
// system is destroyed.
TEST_F(EventSystemTest, FingersOverTheUiAreFlaggedAndThrowingHandlersAreLogged) {
    std::vector<bool> over;
    Engine::Touch::fingerDown().Add([&](const Engine::Finger& f) { over.push_back(f.isOverGui); });
    TouchInjector script;
    script.Down({510, 1000}).Up().Down({10, 10}).Up();
    // Plays just the first press, so the query below runs while finger 0 is still down on Icon.
    // Run then plays the rest of the script.
    Frames(1, 0.02f);
    EXPECT_TRUE(Engine::EventSystem::current()->IsPointerOverGameObject(0));
    Run(script);
    EXPECT_EQ(over, (std::vector<bool>{true, false}));
    EXPECT_FALSE(Engine::EventSystem::current()->IsPointerOverGameObject(0));

    auto* button = other->gameObject()->AddComponent<Button>();
    int clicks = 0;
    // Registered before the counting listener on purpose: the count can rise only if the click
    // carries on past the exception. Two taps give two counts and two logged exceptions.
    button->onClick().AddListener([] { throw std::runtime_error("handler broke"); });
    button->onClick().AddListener([&] { ++clicks; });
    TouchInjector tap;
    tap.Down({500, 1500}).Up().Down({500, 1500}).Up();
    Run(tap);
    EXPECT_EQ(clicks, 2);  // the next listener, and the next frame, ran
    EXPECT_EQ(Log().Count(LogType::Exception), 2u);
    EXPECT_TRUE(Log().Contains(LogType::Error, "a button's click listener"));

    // A throwing pointer handler: logged with its place, and the press goes on to the click.
    other->gameObject()->AddComponent<Thrower>();
    TouchInjector press;
    press.Down({500, 1500}).Up();
    Run(press);
    EXPECT_EQ(clicks, 3);
    EXPECT_TRUE(Log().Contains(LogType::Error, "OnPointerDown of"));
    EXPECT_TRUE(Log().Contains(LogType::Error, "on 'Other'"));

    // With the event system gone, no finger is over the UI and nothing is clicked.
    Scene::Destroy(Scene::Find("EventSystem"));
    Frames(1);
    over.clear();
    TouchInjector after;
    after.Down({500, 1500}).Up();
    Run(after);
    // The finger event itself still arrives, with the flag false, even though the tap is on Other,
    // which is still there.
    EXPECT_EQ(over, std::vector<bool>{false});
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(Engine::EventSystem::current(), nullptr);
}

// Taps after each change of state, so the click count tracks what IsInteractable reports: it rises
// for the plain button, stays at 1 while the button or a parent group is switched off, and rises
// to 2 once a group on the button's own object ignores its parents.
TEST_F(EventSystemTest, ButtonsClickOnlyWhileInteractable) {
    auto* button = other->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    auto tap = [&] {
        TouchInjector t;
        t.Down({500, 1500}).Up();
        Run(t);
    };
    tap();
    EXPECT_EQ(clicks, 1);
    button->interactable(false);
    tap();
    EXPECT_EQ(clicks, 1);
    button->interactable(true);
    auto* group = canvas->gameObject()->AddComponent<Engine::CanvasGroup>();
    group->interactable(false);
    EXPECT_FALSE(button->IsInteractable());
    tap();
    EXPECT_EQ(clicks, 1);
    auto* own = other->gameObject()->AddComponent<Engine::CanvasGroup>();
    // The canvas group stays non-interactable; this group cuts the button off from it, so the
    // button's own setting, restored to true above, decides again.
    own->ignoreParentGroups(true);
    EXPECT_TRUE(button->IsInteractable());
    tap();
    EXPECT_EQ(clicks, 2);
    button->enabled(false);
    EXPECT_FALSE(button->IsInteractable());
}

// Pins down what happens when a listener edits the list that is being run: removals take effect at
// once, additions wait for the next click. Each case clicks twice, so the second log shows the
// list the first click left behind.
TEST_F(UiEventTest, ButtonListenersMayChangeTheListWhileAClickRuns) {
    struct Case {
        const char* name;
        // Makes the listeners of the button; each writes into the log. The slot outlives the clicks.
        std::function<void(Button&, std::vector<std::string>&, Engine::UiEvent<>::Listener&)> wire;
        std::vector<std::string> first;   // the first click
        std::vector<std::string> second;  // the second click
    };
    using Listener = Engine::UiEvent<>::Listener;
    using Log = std::vector<std::string>;
    const Case cases[] = {
        {"a listener removes a later one: it is not called",
         [](Button& b, Log& log, Listener&) {
             // The shared pointer lets the first listener own the one it has to remove, since this
             // local is gone by the time of the click. On the second click the removal finds
             // nothing and must be harmless.
             auto later = std::make_shared<Listener>([&log] { log.push_back("later"); });
             b.onClick().AddListener([&b, &log, later] {
                 log.push_back("first");
                 b.onClick().RemoveListener(*later);
             });
             b.onClick().AddListener(*later);
         },
         {"first"},
         {"first"}},
        {"a listener removes itself: called once",
         [](Button& b, std::vector<std::string>& log, Listener& slot) {
             // A listener cannot capture itself by value before it exists, so it refers to the
             // slot and reads it when run. That is why the slot belongs to the loop below and not
             // to this function.
             slot = Listener([&b, &log, &slot] {
                 log.push_back("once");
                 b.onClick().RemoveListener(slot);
             });
             b.onClick().AddListener(slot);
             b.onClick().AddListener([&log] { log.push_back("always"); });
         },
         {"once", "always"},
         {"always"}},
        {"removing every listener stops the click there",
         [](Button& b, Log& log, Listener&) {
             b.onClick().AddListener([&b, &log] {
                 log.push_back("clearing");
                 b.onClick().RemoveAllListeners();
             });
             b.onClick().AddListener([&log] { log.push_back("never"); });
         },
         {"clearing"},
         {}},
        {"a listener added during the click runs from the next one",
         [](Button& b, Log& log, Listener&) {
             b.onClick().AddListener([&b, &log] {
                 log.push_back("adding");
                 // The second click adds another "added" listener, which again must wait, so its
                 // log holds one "added" and not two.
                 b.onClick().AddListener([&log] { log.push_back("added"); });
             });
         },
         {"adding"},
         {"adding", "added"}},
        {"the same listener twice runs twice; removing it removes both",
         [](Button& b, Log& log, Listener&) {
             Listener twice([&log] { log.push_back("twice"); });
             b.onClick().AddListener(twice);
             b.onClick().AddListener(twice);
             // Captures a copy of the listener, and removing by that copy must drop both
             // registrations, so copies have to count as the same listener.
             b.onClick().AddListener([&b, &log, twice] {
                 log.push_back("remover");
                 b.onClick().RemoveListener(twice);
             });
         },
         {"twice", "twice", "remover"},
         {"remover"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Player inner;
        Canvas* canvas = MakeCanvas("Canvas");
        auto* button =
            MakeImage("Button", canvas->transform(), {100, 100})->gameObject()->AddComponent<Button>();
        std::vector<std::string> log;
        Listener slot;
        c.wire(*button, log, slot);
        PointerEventData data;
        // Called directly with a blank event, as this fixture sets up no event system; only the
        // listener list is under test.
        button->OnPointerClick(data);
        EXPECT_EQ(log, c.first);
        log.clear();
        button->OnPointerClick(data);
        EXPECT_EQ(log, c.second);
        button->onClick().RemoveAllListeners();  // the listeners hold the log
    }
}

// Takes three widgets in turn through real touches on the fixture's canvas: a toggle, an input
// field and a scroll list. Each is checked for its own state and for the notifications it sends.
TEST_F(EventSystemTest, TogglesInputFieldsAndScrollListsAnswerThePointer) {
    // A toggle on the other element: a tap flips it, its check mark follows.
    auto* toggle = other->gameObject()->AddComponent<Engine::Toggle>();
    Image* check = MakeImage("Check", other->transform(), {20, 20});
    // The check mark sits in the middle of Other, right where the taps land; without a target
    // there, the ray-cast hits the toggle's own object.
    check->raycastTarget(false);
    toggle->graphic(check);
    EXPECT_FALSE(check->enabled());
    std::vector<bool> values;
    toggle->onValueChanged().AddListener([&](bool on) { values.push_back(on); });
    TouchInjector tap;
    tap.Down({500, 1500}).Up().Down({500, 1500}).Up();
    Run(tap);
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check->enabled());
    // Still the two entries from the taps: the silent setter updates the check mark but must not
    // call the listener.
    EXPECT_EQ(values.size(), 2u);

    // An input field: a tap focuses it, typing reaches it, a press elsewhere ends the edit.
    Image* fieldImage = MakeImage("Field", canvas->transform(), {300, 60}, {0, -700});
    auto* field = fieldImage->gameObject()->AddComponent<Engine::InputField>();
    auto* shown = MakeRect("Text", fieldImage->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
                      ->gameObject()
                      ->AddComponent<Engine::Label>();
    Image* placeholder = MakeImage("Placeholder", fieldImage->transform(), {300, 60});
    field->textComponent(shown);
    field->placeholder(placeholder);
    field->characterLimit(5);
    std::vector<std::string> edits;
    field->onEndEdit().AddListener([&](const std::string& text) { edits.push_back(text); });
    field->AppendText("ignored");  // not focused
    EXPECT_EQ(field->text(), "");
    TouchInjector focus;
    focus.Down({500, 300}).Up();
    Run(focus);
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(Engine::EventSystem::current()->focusedInputField(), field);
    // The limit of 5 counts characters, not bytes: the two-byte \xC3\xA9 is one of them, so the
    // kept text is six bytes long. Backspace must likewise remove both bytes together, or it would
    // leave broken UTF-8.
    field->AppendText("h\xC3\xA9llo world");  // five characters fit
    EXPECT_EQ(field->text(), "h\xC3\xA9llo");
    field->Backspace();
    EXPECT_EQ(field->text(), "h\xC3\xA9ll");
    field->Backspace();
    field->Backspace();
    EXPECT_EQ(field->text(), "h\xC3\xA9");
    field->Backspace();
    EXPECT_EQ(field->text(), "h");
    EXPECT_EQ(shown->text(), "h");
    EXPECT_FALSE(placeholder->enabled());
    TouchInjector away;
    away.Down({10, 10}).Up();
    Run(away);
    EXPECT_FALSE(field->isFocused());
    // One entry with the final text: the edit ends once, when the press lands elsewhere, and not
    // at each change.
    EXPECT_EQ(edits, std::vector<std::string>{"h"});
    field->text("");
    EXPECT_TRUE(placeholder->enabled());

    // A scroll list: dragging moves the content inside the viewport, never leaving a gap.
    Engine::RectTransform* viewport = MakeRect("Viewport", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                               {0.5f, 0.5f}, {200, 200}, {-300, 700});
    viewport->gameObject()->AddComponent<Engine::RectMask2D>();
    // Content has no graphic, so this image is what gives the ray-cast something to hit when a
    // drag starts in the viewport.
    viewport->gameObject()->AddComponent<Image>();
    auto* scroll = viewport->gameObject()->AddComponent<Engine::ScrollRect>();
    Engine::RectTransform* content =
        MakeRect("Content", viewport->transform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 600}, {0, 0});
    scroll->content(content);
    scroll->viewport(viewport);
    scroll->horizontal(false);
    EXPECT_EQ(scroll->normalizedPosition(), Vector2(0, 1));  // at the top
    std::vector<float> positions;
    scroll->onValueChanged().AddListener([&](Vector2 p) { positions.push_back(p.y); });
    Engine::EventSystem::current()->pixelDragThreshold(5);
    TouchInjector drag;
    // The moves add 200 and 100, giving 300; the 5 of the threshold is not held back. The sideways
    // 5 is dropped because horizontal scrolling is off. Normalized, that is 1 - 300 / 400 = 0.25.
    drag.Down({200, 1700}).Move({200, 1900}).Move({205, 2000}).Up();
    Run(drag);
    EXPECT_EQ(content->anchoredPosition(), Vector2(0, 300));
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-5f);
    TouchInjector far;
    // From 300, another 700 would reach 1000, so the position must be held at 400 during the drag.
    far.Down({200, 1700}).Move({200, 2400}).Up();
    Run(far);
    EXPECT_EQ(content->anchoredPosition(), Vector2(0, 400));  // the content's bottom at the viewport's
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-5f);
    scroll->verticalNormalizedPosition(1);
    EXPECT_EQ(content->anchoredPosition(), Vector2(0, 0));
    // One notification for each of the three drag moves and one for setting the position in code;
    // the releases add none.
    EXPECT_EQ(positions.size(), 4u);
}

}  // namespace
