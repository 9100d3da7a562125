#pragma once

#include "engine/GameObject.h"
#include "framework/tutorial/ImageData.h"
#include "framework/tutorial/TextData.h"
#include "framework/tutorial/TransfomData.h"

// Applies the tutorial's records to the overlay's widgets, and reads widgets back into records
// (for authoring steps).
class TutorialUtil {
public:
    using ImageData = Corvane::Framework::Services::Tutorial::ImageData;
    using TextData = Corvane::Framework::Services::Tutorial::TextData;
    using TransfomData = Corvane::Framework::Services::Tutorial::TransfomData;

    // The sprite at imageDataPath, the colour and the rotation about the screen axis, on the
    // object's image. A path that is empty or loads no sprite changes nothing (Debug line).
    static void SetObjectImageValues(Engine::GameObject* i_obj, const ImageData& i_imageData);
    // Anchors, pivot, size and anchored position of the object's rectangle, in that order.
    static void SetObjectTransformValues(Engine::GameObject* i_obj, const TransfomData& i_transform);
    // Adds a rich-text label set up from the record: wrapped, with the record's text, size and
    // alignment, in the tutorial panel's font (and font material) when it has one.
    static void SetObjectRichTextValues(Engine::GameObject* i_obj, const TextData& i_textData);
    // The object's sprite name (empty without a sprite), colour and rotation into the record.
    static void SetDataImageValues(ImageData& i_image, const Engine::GameObject* i_obj);
    // The object's rectangle into the record.
    static void SetDataTransformValues(TransfomData& i_transform, const Engine::GameObject* i_obj);
};
