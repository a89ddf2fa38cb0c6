// scene.cpp - the adders for lights and magnets, and the camera's look-at.
//
// The adders append in file order and check nothing: no limit on the number
// of lights (GL light numbers beyond what the implementation offers simply
// have no effect when drawn) and no check of the values. One lightCounter per
// scene numbers both kinds of light in the order they are added.
// Depends on GLU for gluLookAt; everything else here is plain data.
#include "scene/scene.h"

#include "fixedgl/gl.h"

namespace scene {

void Camera::apply() const {
  gluLookAt(double(position.x), double(position.y), double(position.z), double(target.x), double(target.y),
            double(target.z), 0.0, 1.0, 0.0);
}

void Scene::addSpotLight(float x, float y, float z, float w) {
  SpotLight light;
  light.position.set(x, y, z, w);
  light.glLight = lightCounter;
  spotLights.push_back(light);
  spotLightCount = int32_t(spotLights.size());
  ++lightCounter;
}

void Scene::addOmniLight(float x, float y, float z, float w) {
  OmniLight light;
  light.position.set(x, y, z, w);
  light.glLight = lightCounter;
  omniLights.push_back(light);
  omniLightCount = int32_t(omniLights.size());
  ++lightCounter;
}

void Scene::addMagnet(float x, float y, float z, float strength) {
  Magnet magnet;
  magnet.set(x, y, z, strength);
  magnets.push_back(magnet);
  magnetCount = int32_t(magnets.size());
}

}  // namespace scene
