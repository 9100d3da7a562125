#pragma once

#include <string>

class ConfigEntity;

// The listeners of the config context's events: the changed entity, then the component's fields.

class IConfigHealthListener {
public:
    virtual ~IConfigHealthListener() = default;
    virtual void OnHealth(ConfigEntity& entity, int value) = 0;
};

class IConfigVisualListener {
public:
    virtual ~IConfigVisualListener() = default;
    virtual void OnVisual(ConfigEntity& entity, const std::string& path) = 0;
};
