#pragma once

// What a screen reader meets in a UniformRowView: a list whose children are its rows, each
// read by its text, made when asked for, so that a list of two million rows costs nothing
// until someone reads it. Installed once; any further call does nothing.
void InstallUniformRowAccessibility();
