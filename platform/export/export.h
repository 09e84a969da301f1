#pragma once
// Marks the entry points a deliverable exports; everything else is built with hidden visibility.
#define KV_EXPORT __attribute__((visibility("default")))
#define KV_EXPORT_C extern "C" __attribute__((visibility("default")))
