/*
 * Numeric ids by which the command tests name resources and commands.
 */
#pragma once
#define IDR_TOOLS 200
#define IDR_PICTURE 201
#define ID_TOOL_A 100
#define ID_TOOL_B 101
#define ID_CMD_OPEN 102
