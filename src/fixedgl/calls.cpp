// calls.cpp - the dispatch record, the start-up choice, the layer's fault
// count and its fatal handler.
// Depends on the two implementations' records (fixed_function.h).
#include "fixedgl/calls.h"

#include "fixedgl/fault.h"
#include "fixedgl/fixed_function.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fixedgl {

Calls active = fixedFunctionCalls;

namespace {

struct Choice {
  Api chosen = Api::Gl1;   // the kind the platform makes next
  Api running = Api::Gl1;  // the kind filling the record
  int faults = 0;          // requests outside the subset since the last clear
  FatalHandler fatal = nullptr;
};
Choice choice;

}  // namespace

bool parseApi(const char* name, Api& api) {
  if (!name) return false;
  if (std::strcmp(name, "gl1") == 0) {
    api = Api::Gl1;
    return true;
  }
  if (std::strcmp(name, "es2") == 0) {
    api = Api::Es2;
    return true;
  }
  return false;
}

const char* apiName(Api api) { return api == Api::Es2 ? "es2" : "gl1"; }

Api defaultApi() { return gl1Built() ? Api::Gl1 : Api::Es2; }

void choose(Api api) { choice.chosen = api; }
Api chosen() { return choice.chosen; }
Api running() { return choice.running; }

bool startContext(Api api, Lookup lookup, std::string& error) {
  if (api == Api::Es2) {
    if (!startEs2Layer(lookup, error)) return false;
    active = es2LayerCalls;
  } else {
    active = fixedFunctionCalls;
  }
  choice.running = api;
  return true;
}

void resumeContext(Api api) {
  active = api == Api::Es2 ? es2LayerCalls : fixedFunctionCalls;
  choice.running = api;
}

int layerFaults() { return choice.faults; }
void clearLayerFaults() { choice.faults = 0; }

void reportFault(const char* text) {
  ++choice.faults;
  std::fprintf(stderr, "talvenhold: the GL layer does not do %s\n", text);
}

void setFatalHandler(FatalHandler handler) { choice.fatal = handler; }

void fatal(const char* message) {
  if (choice.fatal) choice.fatal(message);
  std::fprintf(stderr, "talvenhold: %s\n", message);
  std::exit(1);
}

}  // namespace fixedgl
