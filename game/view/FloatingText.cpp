/*
 * Shows a short-lived text that scales, rises and may fade, then removes itself. Instance loads
 * the shared defaults from a data asset on first use, and FromAsset reads them member by member,
 * so one bad entry does not spoil the rest. Create builds the object, fills gaps in the options
 * from those defaults and starts the tweens. The end of the rise destroys the object, so a caller
 * that keeps the returned pointer must expect it to go.
 */
#include "game/view/FloatingText.h"

#include <exception>
#include <functional>

#include "base/Reset.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/RichLabel.h"
#include "game/rules/Util.h"

namespace {

using Json = nlohmann::ordered_json;

std::unique_ptr<FloatingText>& TheInstance() {
    static std::unique_ptr<FloatingText> instance;
    // Dropping the instance makes the next Instance() call load the asset again.
    static const bool reset = Base::RegisterReset("FloatingText", [] { instance.reset(); });
    (void)reset;  // registered once; the flag itself is not needed
    return instance;
}

float Number(const Json& j, const char* name) {
    // at() throws when the member is missing, so an absent number and one of the wrong type both
    // reach the catch in Field.
    const Json& v = j.at(name);
    if (!v.is_number()) {
        throw std::invalid_argument("not a number");
    }
    return v.get<float>();
}

// Reads the member when the asset has it; a member that cannot be read is reported and skipped.
void Field(const Engine::DataAsset& asset, const char* name, const std::function<void(const Json&)>& read) {
    // A member the asset lacks is passed over without a report, and the built-in default stays.
    auto it = asset.data().find(name);
    if (it == asset.data().end()) {
        return;
    }
    try {
        read(*it);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("FloatingText: \"") + name + "\" of \"" + asset.name() +
                                "\" cannot be read: " + e.what());
    }
}

std::shared_ptr<const Engine::Font> FontResource(const Json& j) {
    // Null is a valid way to ask for no font, whereas a name that does not load throws and leaves
    // the default untouched.
    if (j.is_null()) {
        return nullptr;
    }
    auto font = Engine::Resources::LoadFont(j.get<std::string>());
    if (!font) {
        throw std::invalid_argument("no font \"" + j.get<std::string>() + "\"");
    }
    return font;
}

// Takes a reference because the object may already have been destroyed elsewhere by the time its
// tween ends.
void DestroyIfAlive(const Engine::Ref<Engine::GameObject>& object) {
    if (Engine::GameObject* o = object.Get()) {
        Engine::Scene::Destroy(o);
    }
}

}  // namespace

FloatingText& FloatingText::Instance() {
    std::unique_ptr<FloatingText>& instance = TheInstance();
    if (!instance) {
        auto asset = Engine::Resources::LoadData(kResourcePath);
        // A missing asset is not fatal: the built-in defaults serve, and as the instance is then
        // set, the load is not tried again until a reset.
        instance = std::make_unique<FloatingText>(asset ? FromAsset(*asset) : FloatingText{});
    }
    return *instance;
}

FloatingText FloatingText::FromAsset(const Engine::DataAsset& asset) {
    FloatingText made;
    if (!asset.data().is_object()) {
        Engine::Debug::LogError("FloatingText: \"" + asset.name() + "\" is not an object");
        return made;
    }
    Field(asset, "defaultColor",
          [&](const Json& j) { made.defaultColor = Util::HexToColor(j.get<std::string>()); });
    Field(asset, "defaultFontSize", [&](const Json& j) { made.defaultFontSize = j.get<int>(); });
    Field(asset, "defaultPosition", [&](const Json& j) {
        // All the numbers are read before the assignment, so a bad y leaves the old position
        // whole. The z may be left out: x 10 and y 20 give (10, 20, 0).
        made.defaultPosition = {Number(j, "x"), Number(j, "y"), j.contains("z") ? Number(j, "z") : 0.0f};
    });
    Field(asset, "defaultTranslation", [&](const Json& j) {
        // get<float>() would also accept a boolean and turn true into 1, so the type is checked
        // first.
        if (!j.is_number()) {
            throw std::invalid_argument("not a number");
        }
        made.defaultTranslation = j.get<float>();
    });
    Field(asset, "defaultFont", [&](const Json& j) { made.defaultFont = FontResource(j); });
    Field(asset, "defaultCJKFont", [&](const Json& j) { made.defaultCJKFont = FontResource(j); });
    Field(asset, "defaultRectSize", [&](const Json& j) {
        made.defaultRectSize = {Number(j, "x"), Number(j, "y")};
    });
    return made;
}

Engine::GameObject* FloatingText::Create(const Options& options) {
    const FloatingText& defaults = Instance();

    Engine::GameObject* go = Engine::Scene::CreateObject(kObjectName);
    auto* rect = Engine::RectTransform::Require(*go);
    auto* label = go->AddComponent<Engine::RichLabel>();
    auto* group = go->AddComponent<Engine::CanvasGroup>();

    Engine::Transform* parent = options.parent;
    if (!parent) {
        // The tagged canvas is searched for only when the caller names no parent; if there is none
        // either, the parent stays null.
        if (Engine::GameObject* canvas = Engine::Scene::FindWithTag(kCanvasTag)) {
            parent = canvas->transform();
        }
    }
    go->transform()->SetParent(parent, true);
    go->transform()->localScale(Engine::Vector3::one());
    if (options.setAsLastSibling) {
        go->transform()->SetAsLastSibling();
    } else {
        go->transform()->SetAsFirstSibling();
    }

    rect->sizeDelta(options.rectTransformSize.value_or(defaults.defaultRectSize));
    // A rect position wins over a world position, and the default serves only when neither is
    // given. The place must be settled before the tweens start, as the rise is measured from it.
    if (options.popupRectPosition) {
        rect->anchoredPosition3D(*options.popupRectPosition);
    } else if (options.popupWorldPosition) {
        go->transform()->position(*options.popupWorldPosition);
    } else {
        rect->anchoredPosition3D(defaults.defaultPosition);
    }

    if (options.fontToUse) {
        label->font(options.fontToUse);
    } else {
        label->font(options.isCJK ? defaults.defaultCJKFont : defaults.defaultFont);
    }
    label->color(options.fontColor.value_or(defaults.defaultColor));
    label->fontSize(static_cast<float>(options.fontSize));
    label->fontSizeMax(kFontSizeMax);
    label->fontSizeMin(kFontSizeMin);
    label->text(options.textToShow.empty() ? std::string("ERROR") : options.textToShow);
    label->alignment(options.alignment);
    label->raycastTarget(false);

    const Engine::Ref<Engine::GameObject> object(go);
    try {
        // Up to three tweens start below, so the text is given up while a reserve is still free:
        // with a limit of 400 and 10 spare, 390 running tweens are already too many. The object is
        // destroyed at once, since no tween would remove it later.
        if (Engine::Tween::tweensRunning() >= Engine::Tween::maxSimultaneousTweens() - kSpareTweens) {
            Engine::Scene::Destroy(go);
            return nullptr;
        }
        const float s = options.scaleFactor;
        (void)Engine::Tween::Scale(go, {s, s, s}, options.timeOnScreen);  // runs on its own
        if (options.fadeOut) {
            (void)Engine::Tween::Alpha(group, 0.0f, options.timeOnScreen);  // runs on its own
        }
        // The rise is a whole number of units: the translation is cut towards zero.
        const int rise =
            options.translation ? *options.translation : static_cast<int>(defaults.defaultTranslation);
        // Read after parenting and placing, because the target is absolute: from a local y of 100,
        // a default translation of 40.7 gives a rise of 40 and a target of 140.
        const float y = go->transform()->localPosition().y;
        // The clean-up hangs on this tween because it runs for each text, while the fade is
        // optional; all of them last timeOnScreen.
        Engine::Tween::MoveLocalY(go, y + static_cast<float>(rise), options.timeOnScreen)
            .SetEase(Engine::Ease::OutCubic)
            .SetOnComplete([object] { DestroyIfAlive(object); });
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("FloatingText: ") + e.what());
        // An exception can come before the rise has its completion callback, so the object is
        // removed here instead of staying on screen.
        DestroyIfAlive(object);
        return nullptr;
    }
    return go;
}
