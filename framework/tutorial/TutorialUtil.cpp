/*
 * Copies values between step records and live widgets in both directions: the SetObject functions
 * write a record onto an object, the SetData functions read an object back into a record. They
 * share nothing but a logger and do not call one another. A null object is accepted by each of
 * them and changes neither widget nor record.
 */
#include "framework/tutorial/TutorialUtil.h"

#include <memory>
#include <string>

#include "engine/Math/Quaternion.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/RichLabel.h"
#include "framework/core/Logging/Logger.h"
#include "framework/tutorial/TutorialPanel.h"

namespace {

Corvane::Framework::Logging::Logger& Log() {
    // Bound on the first call, so the logger is created once and not during static initialisation.
    static Corvane::Framework::Logging::Logger& logger =
        Corvane::Framework::Logging::Logger::Factory::Create<TutorialUtil>();
    return logger;
}

}  // namespace

void TutorialUtil::SetObjectImageValues(Engine::GameObject* i_obj, const ImageData& i_imageData) {
    const std::string& path = i_imageData.imageDataPath;
    std::shared_ptr<const Engine::Sprite> sprite;
    if (!path.empty()) {
        sprite = Engine::Resources::LoadSprite(path);
    }
    // An empty path ends up here as well, because it skips the load; the message then shows a
    // blank path.
    if (!sprite) {
        Log().Debug("<color=red>ERROR: </color> The requested image no longer exists: {0}", path);
        return;
    }
    Log().Debug("Resource Loaded : {0}", path);
    // Tested after the load, so a null object still costs a sprite lookup and a log line.
    if (!i_obj) {
        return;
    }
    if (auto* image = i_obj->GetComponent<Engine::Image>()) {
        image->sprite(std::move(sprite));
        image->color(i_imageData.color);
    }
    // Outside the Image check, so an object without an Image is rotated all the same.
    i_obj->transform()->localRotation(Engine::Quaternion::Euler(0.0f, 0.0f, i_imageData.rotationZ));
}

void TutorialUtil::SetObjectTransformValues(Engine::GameObject* i_obj, const TransfomData& i_transform) {
    if (!i_obj) {
        return;
    }
    Engine::RectTransform* rect = Engine::RectTransform::Require(*i_obj);
    rect->anchorMax({i_transform.anchorMaxX, i_transform.anchorMaxY});
    rect->anchorMin({i_transform.anchorMinX, i_transform.anchorMinY});
    rect->pivot({i_transform.pivotX, i_transform.pivotY});
    rect->sizeDelta({i_transform.sizeX, i_transform.sizeY});
    rect->anchoredPosition({i_transform.positionX, i_transform.positionY});
}

void TutorialUtil::SetObjectRichTextValues(Engine::GameObject* i_obj, const TextData& i_textData) {
    if (!i_obj) {
        return;
    }
    // Each call adds a label instead of looking for an existing one, as the image setter does, so
    // call this once per text object.
    auto* label = i_obj->AddComponent<Engine::RichLabel>();
    // The engine's text layout always kerns; wrapping is the label's to switch on.
    label->wordWrap(true);
    label->text(i_textData.textString);
    label->fontSize(i_textData.fontSize);
    // The record holds the number of an Engine::TextAlignment value. The cast neither maps nor
    // range-checks it, so renumbering that enum would change how existing steps look.
    label->alignment(static_cast<Engine::TextAlignment>(i_textData.alignment));
    using Corvane::Framework::Services::Tutorial::TutorialPanel;
    // Font and material are set as a pair. With no panel, or a panel without a font, the label
    // keeps what it was created with.
    if (TutorialPanel* panel = TutorialPanel::Instance(); panel && panel->font) {
        label->font(panel->font);
        label->material(panel->fontMaterial);
    }
}

void TutorialUtil::SetDataImageValues(ImageData& i_image, const Engine::GameObject* i_obj) {
    if (!i_obj) {
        return;
    }
    const auto* image = i_obj->GetComponent<Engine::Image>();
    // Without a sprite the old path is cleared, whereas the colour below keeps its previous value
    // when there is no Image.
    i_image.imageDataPath = image && image->sprite() ? image->sprite()->name() : std::string();
    if (image) {
        i_image.color = image->color();
    }
    i_image.rotationZ = i_obj->transform()->localRotation().eulerAngles().z;
}

void TutorialUtil::SetDataTransformValues(TransfomData& i_transform, const Engine::GameObject* i_obj) {
    // A null object and one without a rectangle share this exit, which leaves the record whole,
    // not half updated.
    const Engine::RectTransform* rect = i_obj ? i_obj->GetComponent<Engine::RectTransform>() : nullptr;
    if (!rect) {
        return;
    }
    i_transform.positionX = rect->anchoredPosition().x;
    i_transform.positionY = rect->anchoredPosition().y;
    i_transform.sizeX = rect->sizeDelta().x;
    i_transform.sizeY = rect->sizeDelta().y;
    i_transform.anchorMaxX = rect->anchorMax().x;
    i_transform.anchorMaxY = rect->anchorMax().y;
    i_transform.anchorMinX = rect->anchorMin().x;
    i_transform.anchorMinY = rect->anchorMin().y;
    i_transform.pivotX = rect->pivot().x;
    i_transform.pivotY = rect->pivot().y;
}
