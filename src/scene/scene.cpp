// scene.cpp - the adders for lights and magnets, and the camera's look-at.
//
// The adders append in file order and check nothing: no limit on the number
// of lights (GL light numbers beyond what the implementation offers simply
// have no effect when drawn) and no check of the values. One lightCounter per
// scene numbers both kinds of light in the order they are added.
// Copies are deep: a copied scene shares nothing with its original.
// Depends on GLU for gluLookAt; everything else here is plain data.
#include "scene/scene.h"

#include "fixedgl/gl.h"

namespace scene {

void Camera::apply() const {
  gluLookAt(double(position.x), double(position.y), double(position.z), double(target.x), double(target.y),
            double(target.z), 0.0, 1.0, 0.0);
}

namespace {

template <typename T>
std::vector<std::unique_ptr<T>> deepCopy(const std::vector<std::unique_ptr<T>>& list) {
  std::vector<std::unique_ptr<T>> copy;
  copy.reserve(list.size());
  for (const auto& item : list) copy.push_back(item ? std::make_unique<T>(*item) : nullptr);
  return copy;
}

}  // namespace

Scene::Scene(const Scene& other) { *this = other; }

Scene& Scene::operator=(const Scene& other) {
  if (this == &other) return *this;
  meshes = deepCopy(other.meshes);
  magnets = deepCopy(other.magnets);
  omniLights = deepCopy(other.omniLights);
  spotLights = deepCopy(other.spotLights);
  camera = other.camera;
  frameCounter = other.frameCounter;
  rollAmplitude = other.rollAmplitude;
  meshCount = other.meshCount;
  magnetCount = other.magnetCount;
  lightCounter = other.lightCounter;
  spotLightCount = other.spotLightCount;
  omniLightCount = other.omniLightCount;
  fogEnabled = other.fogEnabled;
  lightingEnabled = other.lightingEnabled;
  rollEnabled = other.rollEnabled;
  clearDepth = other.clearDepth;
  return *this;
}

void Scene::addSpotLight(float x, float y, float z, float w) {
  auto light = std::make_unique<SpotLight>();
  light->position.set(x, y, z, w);
  light->glLight = lightCounter;
  spotLights.push_back(std::move(light));
  spotLightCount = int32_t(spotLights.size());
  ++lightCounter;
}

void Scene::addOmniLight(float x, float y, float z, float w) {
  auto light = std::make_unique<OmniLight>();
  light->position.set(x, y, z, w);
  light->glLight = lightCounter;
  omniLights.push_back(std::move(light));
  omniLightCount = int32_t(omniLights.size());
  ++lightCounter;
}

void Scene::addMagnet(float x, float y, float z, float strength) {
  auto magnet = std::make_unique<Magnet>();
  magnet->set(x, y, z, strength);
  magnets.push_back(std::move(magnet));
  magnetCount = int32_t(magnets.size());
}

}  // namespace scene
