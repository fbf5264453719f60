#!/usr/bin/env bash
# Submits one of the workflow's jobs to Slurm and prints its job id.
#   submit.sh PARTITION ACCOUNT MINUTES MEM_MB CPUS RULE LOG JOBSCRIPT
# An empty PARTITION or ACCOUNT is left to sbatch's defaults. Slurm's own
# output of the job goes beside the rule's log (LOG.slurm).
set -euo pipefail
partition=$1 account=$2 minutes=$3 mem_mb=$4 cpus=$5 rule=$6 log=$7 jobscript=$8
args=(--parsable --job-name="kaprino-$rule" --time="$minutes" --mem="$mem_mb" --cpus-per-task="$cpus")
[ -n "$partition" ] && args+=(--partition="$partition")
[ -n "$account" ] && args+=(--account="$account")
if [ -n "$log" ]; then
  mkdir -p "$(dirname "$log")"
  args+=(--output="$log.slurm")
fi
exec sbatch "${args[@]}" "$jobscript"
